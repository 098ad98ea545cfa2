# Shared by the scripts: package installation and step headings.

# The Debian packages the build and the tests need; a fresh machine has only the compiler,
# CMake, GoogleTest and Google Benchmark.
QUORVANE_PACKAGES=(
  cmake g++ ninja-build pkg-config ccache clang-format-14
  libgtest-dev libbenchmark-dev
  libcli11-dev libxml2-dev libxslt1-dev libicu-dev libssl-dev libcurl4-openssl-dev nlohmann-json3-dev
  clang libclang-rt-14-dev
  python3 python3-aiosmtpd
  chromium nodejs
  g++-mingw-w64-x86-64 wine64
  libgtk-3-dev libwebkit2gtk-4.1-dev libgl1-mesa-dri xvfb xdotool imagemagick
  desktop-file-utils libxml2-utils
)
# Debian's nodejs leaves npm to its own package; other nodejs builds carry npm and conflict
# with that package.
if ! command -v npm >/dev/null 2>&1; then
  QUORVANE_PACKAGES+=(npm)
fi

step() {
  printf '\n== %s\n' "$*"
}

# Installs whichever of the given packages are missing: apt-get as root, sudo otherwise.
install_missing_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  step "Installing ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures and builds one build folder: build_tree FOLDER [cmake options...]
build_tree() {
  local folder=$1
  shift
  cmake -S . -B "$folder" -G Ninja "$@" >/dev/null
  cmake --build "$folder"
}

# Runs the tests of a Windows build folder under Wine (each in the folder's own prefix, without a
# display, through cmake/run-under-wine) and stops that prefix's wineserver afterwards, whether
# the tests passed or not: run_wine_tests FOLDER [ctest options...]
run_wine_tests() {
  local -
  set -o pipefail
  local folder=$1
  shift
  local status=0
  local log="$folder/wine-tests.log"
  local prefix="$PWD/$folder/wine-prefix"
  local wine=(env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all)
  # Wine's server ends three seconds after its last client, and a test that starts just then is
  # refused before it runs: it fails at once, with "wine client error:0: recvmsg: Connection
  # reset by peer" or with no output at all. Wine's own services start with a server's first
  # program and keep that program's output open until the server ends, so ctest waited for the
  # first test until then. So the prefix is made, the server that made it is let end, and one
  # server that stays is started for the whole run, with its services started apart from any
  # test's output.
  cmake/run-under-wine "$prefix"
  "${wine[@]}" /usr/lib/wine/wineserver -w
  "${wine[@]}" /usr/lib/wine/wineserver -p
  "${wine[@]}" /usr/lib/wine/wine64 wineboot --init </dev/null >/dev/null 2>&1 || true
  ctest --test-dir "$folder" --output-on-failure "$@" 2>&1 | tee "$log" || status=$?
  # Should the server end all the same, the tests it refused run once more; a test that fails
  # of itself fails again.
  if [ "$status" -ne 0 ] && grep -q "^wine client error:" "$log"; then
    echo "Wine refused a test as its server ended; the failed tests run once more"
    status=0
    ctest --test-dir "$folder" --output-on-failure --rerun-failed || status=$?
  fi
  "${wine[@]}" /usr/lib/wine/wineserver -k 2>/dev/null || true
  return "$status"
}
