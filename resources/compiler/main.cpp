// Compiles resource scripts into a C++ source file that defines one ResourceModule.
//
//   quorvane-rc --symbol NAME --output FILE.cpp [--depfile FILE.d] SCRIPT.rc...
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "base/FileAccess.h"
#include "resources/compiler/ResourceScript.h"

namespace {

// A key with empty text is numbered; otherwise its text is placed between quotes as it stands.
std::string KeyExpression(const ScriptKey& key) {
    if (key.text.empty()) {
        return "ResourceKey::Number(" + std::to_string(key.number) + ")";
    }
    return "ResourceKey::Name(\"" + key.text + "\")";
}

// Writes the bytes as hex literals, twenty per line, each followed by a comma; the entry's size
// comes from bytes.size() in Generate, not from the array's length.
void WriteBytes(std::ostream& out, const std::string& bytes) {
    if (bytes.empty()) {
        out << "0";  // an array may not be empty; the entry's size stays 0
        return;
    }
    // " 0xFF," is six characters, so eight leave room for the terminating NUL.
    char hex[8];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 20 == 0)
            out << "\n   ";
        std::snprintf(hex, sizeof hex, " 0x%02X,", static_cast<unsigned char>(bytes[i]));
        out << hex;
    }
    out << "\n";
}

std::string Generate(const std::vector<CompiledResource>& resources, const std::string& symbol) {
    std::ostringstream out;
    out << "// Generated from the resource scripts; edit those, not this file.\n"
        << "#include \"resources/ResourceModule.h\"\n\nnamespace {\n\n";
    // Array kDataN belongs to resource N and the entries below use the same index, so both loops
    // must walk `resources` in the same order.
    for (std::size_t i = 0; i < resources.size(); ++i) {
        out << "const unsigned char kData" << i << "[] = {";
        WriteBytes(out, resources[i].bytes);
        out << "};\n";
    }
    out << "\nconst ResourceEntry kEntries[] = {\n";
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const CompiledResource& resource = resources[i];
        out << "    {" << KeyExpression(resource.type) << ", " << KeyExpression(resource.name)
            << ", " << resource.language << ", kData" << i << ", " << resource.bytes.size()
            << "},\n";
    }
    // The placeholder keeps kEntries from being empty, while the span given to the module still
    // has length zero, so the placeholder is never part of it.
    if (resources.empty()) {
        out << "    {ResourceKey::Number(0), ResourceKey::Number(0), 0, nullptr, 0},\n";
    }
    out << "};\n\n}  // namespace\n\n"
        << "const ResourceModule& " << symbol << "() {\n"
        << "    static const ResourceModule module(std::span<const ResourceEntry>(kEntries, "
        << resources.size() << "));\n"
        << "    return module;\n}\n";
    return out.str();
}

// When the file already holds exactly this content it is left alone, so its modification time
// stays and the build sees no changed output; a missing or unreadable file compares unequal and is
// written.
bool WriteIfChanged(const std::string& path, const std::string& content) {
    std::error_code error;
    if (file_access::ReadFileBounded(path, kCompilerFileLimit, error) == content) {
        return true;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    return static_cast<bool>(file.flush());
}

int Run(int argc, char** argv) {
    std::string symbol;
    std::string output;
    std::string depfile;
    std::vector<std::string> scripts;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // An option needs a following value; an option given as the last argument falls through
        // and is taken as a script path.
        if ((argument == "--symbol" || argument == "--output" || argument == "--depfile") &&
            i + 1 < argc) {
            std::string& target = argument == "--symbol"   ? symbol
                                  : argument == "--output" ? output
                                                           : depfile;
            target = argv[++i];
        } else {
            scripts.push_back(argument);
        }
    }
    if (symbol.empty() || output.empty()) {
        std::cerr << "usage: quorvane-rc --symbol NAME --output FILE.cpp [--depfile FILE.d] "
                     "SCRIPT.rc...\n";
        return 2;
    }

    ResourceScriptCompiler compiler;
    // Scripts are compiled in command-line order into one compiler, so duplicates are caught
    // across all of them; the first failure stops with status 1.
    for (const std::string& script : scripts) {
        std::error_code error;
        std::optional<std::string> text =
            file_access::ReadFileBounded(script, kCompilerFileLimit, error);
        if (!text) {
            std::cerr << script << ": cannot read\n";
            return 1;
        }
        if (!compiler.AddScript(*text, script)) {
            std::cerr << compiler.Error() << "\n";
            return 1;
        }
    }
    // Runs after every script, because a label counts as used when a template in any script used
    // it.
    if (!compiler.CheckLabelsUsed()) {
        std::cerr << compiler.Error() << "\n";
        return 1;
    }
    if (!WriteIfChanged(output, Generate(compiler.Resources(), symbol))) {
        std::cerr << output << ": cannot write\n";
        return 1;
    }
    // Written as a make rule: the output depends on every script and on every file and labels file
    // they read, one per continuation line.
    if (!depfile.empty()) {
        std::ofstream dependencies(depfile, std::ios::trunc);
        dependencies << output << ":";
        for (const std::string& path : scripts)
            dependencies << " \\\n  " << path;
        for (const std::string& path : compiler.IncludedFiles())
            dependencies << " \\\n  " << path;
        dependencies << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A failure the compiler did not foresee still stops the build with one line, not an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "quorvane-rc: unexpected failure: " << error.what() << "\n";
    } catch (...) {
        std::cerr << "quorvane-rc: unexpected failure\n";
    }
    // Either catch ends here with status 2, the same status as a usage error.
    return 2;
}
