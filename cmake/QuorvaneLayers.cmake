# Each library sees the headers of the libraries it links, and no others: a library's folders
# are linked into an include folder of its own, which is handed on to whoever links it.

# quorvane_layer_headers(TARGET FOLDER...): TARGET's headers are those in FOLDER..., included
# as "FOLDER/Name.h".
function(quorvane_layer_headers target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(folder ${ARGN})
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "${target}: no folder ${folder}")
    endif()
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC RESULT failure)
    if(failure)
      message(FATAL_ERROR "${target}: cannot link ${folder} into ${root}: ${failure}")
    endif()
  endforeach()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# quorvane_module(TARGET FILE_NAME SOURCE...): a part of the program that it opens when a
# command first needs it (platform/posix/ProgramModule.h), FILE_NAME.so beside the programs in
# bin/, built and installed with them. It exports its entry function and nothing else: what it
# links stays its own.
function(quorvane_module target file_name)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${file_name}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${target} PRIVATE LINKER:--exclude-libs,ALL)
  install(TARGETS ${target} LIBRARY DESTINATION bin)
endfunction()
