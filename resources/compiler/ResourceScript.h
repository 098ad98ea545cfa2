#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Reads resource scripts, a small readable subset of the Windows resource-script language:
//
//   // a comment
//   LANGUAGE 1031
//   STRINGTABLE
//   BEGIN
//       136 "Text with \n newline, \t tab, \\ backslash and \" quote"
//   END
//   186 XSL "relative/path/to/file.xsl"     // a file, by name (number or word) and type
//   184 XSL "page.xsl" LABELS "labels/1031-de-DE.labels"
//                                           // a UTF-8 template filled from a labels file and
//                                           // stored as UTF-16LE with a byte-order mark
//   102 DIALOGEX 0, 0, 358, 288             // a dialog template, as DialogScript.h describes
//   ...
//   END
//   172 MENU                                // a pop-up menu, as MenuScript.h describes
//   ...
//   END
//
// Quoted texts may also write a quote as "".
//
// and turns them into the binary resources the program looks up.

struct ScriptKey {
    std::uint16_t number = 0;
    std::string text;  // empty: a numbered key

    bool operator<(const ScriptKey& other) const {
        return text != other.text ? text < other.text : number < other.number;
    }
    bool operator==(const ScriptKey& other) const = default;
};

// A file the compiler reads (a script, a picture, a stylesheet, its own last output) is at most
// this large; a larger one is no source of the program's.
inline constexpr std::uintmax_t kCompilerFileLimit = 256 * 1024 * 1024;

struct CompiledResource {
    ScriptKey type;
    ScriptKey name;
    std::uint16_t language = 0;
    std::string bytes;
};

class ResourceScriptCompiler {
public:
    // Reads one script; `fileName` names it in messages and anchors relative file paths.
    // Returns false after recording an error.
    bool AddScript(const std::string& scriptText, const std::string& fileName);
    // Every resource read so far, string tables gathered into their blocks.
    std::vector<CompiledResource> Resources() const;
    // File resources read from disk, for the build's dependency list.
    const std::vector<std::string>& IncludedFiles() const { return includedFiles; }
    const std::string& Error() const { return error; }
    // After the last script: false (with an error) when a labels file has a label that no
    // template used, which is a label left behind or a misspelt placeholder.
    bool CheckLabelsUsed();

private:
    struct StringKey {
        std::uint16_t language;
        unsigned id;
        bool operator<(const StringKey& other) const {
            return language != other.language ? language < other.language : id < other.id;
        }
    };

    struct LabelFile {
        std::map<std::string, std::string> labels;
        std::set<std::string> used;
    };

    bool Fail(const std::string& fileName, int line, const std::string& message);
    // False when a resource of that type, name and language is already there.
    bool AddResource(CompiledResource resource);
    bool FillTemplate(const std::filesystem::path& labelsPath, std::string& bytes,
                      std::string& problem);

    std::map<StringKey, std::u16string> strings;
    std::vector<CompiledResource> files;
    std::vector<std::string> includedFiles;
    std::map<std::string, LabelFile> labelFiles;
    std::string error;
};

// Standard type names written as words in scripts and their numbers.
std::optional<std::uint16_t> StandardResourceType(const std::string& word);
