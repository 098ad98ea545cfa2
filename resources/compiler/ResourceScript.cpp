/*
 * Compiles resource scripts line by line into a list of binary resources: string tables, dialogs,
 * menus and files read from disk, each keyed by type, name and language. AddScript tokenizes each
 * line and hands it to whichever reader or table is open, so a started dialog, menu or STRINGTABLE
 * takes every following line until it ends. Strings collect in a map until Resources() packs them
 * into counted blocks, while other resources go straight into the files list through AddResource,
 * which rejects duplicates. Labelled templates share one parsed labels file per normalized path,
 * and CheckLabelsUsed must run after the last script because label use accumulates across scripts.
 */
#include "resources/compiler/ResourceScript.h"

#include <cctype>
#include <filesystem>
#include <sstream>

#include "base/FileAccess.h"
#include "base/TextEncoding.h"
#include "resources/PictureResources.h"
#include "resources/StringBlock.h"
#include "resources/compiler/DialogScript.h"
#include "resources/compiler/LabelledText.h"
#include "resources/compiler/MenuScript.h"
#include "resources/compiler/ScriptTokens.h"

namespace {

// Ids from here on cannot be loaded as strings.
constexpr unsigned kFirstInvalidStringId = 0xFFFF0;

// Standard type words are tried first, and only for types, then a decimal number that fits 16
// bits; anything else becomes an upper-cased named key. As a type, "DIALOG" gives {5, ""}; "186"
// gives {186, ""}; "xsl" gives {0, "XSL"}; "70000" parses but exceeds 0xFFFF and gives {0,
// "70000"}.
ScriptKey KeyFromWord(const std::string& word, bool isType) {
    if (isType) {
        if (std::optional<std::uint16_t> standard = StandardResourceType(word)) {
            return ScriptKey{*standard, ""};
        }
    }
    if (std::optional<unsigned long> number = ParseNumber(word); number && *number <= 0xFFFF) {
        return ScriptKey{static_cast<std::uint16_t>(*number), ""};
    }
    std::string upper = word;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return ScriptKey{0, upper};
}

// Writes one UTF-16 code unit low byte first, so 0x00E9 becomes the bytes E9 00; Resources() uses
// it for both the lengths and the characters of string blocks.
void AppendCodeUnit(std::string& bytes, char16_t c) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
}

// Reads at most kCompilerFileLimit bytes; on failure `bytes` is left untouched and the reason in
// `error` is dropped, so callers report only the path.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
    std::error_code error;
    std::optional<std::string> read =
        file_access::ReadFileBounded(path.string(), kCompilerFileLimit, error);
    if (!read) {
        return false;
    }
    bytes = std::move(*read);
    return true;
}

// The program draws pictures only from PNG images (PictureResources.h), so a picture it could
// not draw stops the build instead of leaving a blank window part.
bool CheckPicture(const ScriptKey& type, const std::string& bytes, std::string& problem) {
    // A view of the same bytes as unsigned char for the picture helpers; types other than ICON and
    // BITMAP pass without any check.
    std::span<const unsigned char> data(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        bytes.size());
    if (type == ScriptKey{resource_type::Icon.number, ""} && IconImages(data).empty()) {
        problem = "an ICON must be an icon file of PNG images";
        return false;
    }
    if (type == ScriptKey{resource_type::Bitmap.number, ""} && !PngSize(data)) {
        problem = "a BITMAP must be a PNG image";
        return false;
    }
    return true;
}

}  // namespace

// Matching is exact and case-sensitive, so "bitmap" is no standard type and KeyFromWord turns it
// into the named type "BITMAP", which CheckPicture then does not check.
std::optional<std::uint16_t> StandardResourceType(const std::string& word) {
    if (word == "BITMAP")
        return 2;
    if (word == "DIALOG")
        return 5;
    if (word == "STRING")
        return 6;
    if (word == "RCDATA")
        return 10;
    if (word == "ICON")
        return 14;
    if (word == "HTML")
        return 23;
    return std::nullopt;
}

// Records the message as "file:line: message" in `error` and returns false, so each caller can
// stop with `return Fail(...)`; a later failure overwrites the earlier text.
bool ResourceScriptCompiler::Fail(const std::string& fileName, int line,
                                  const std::string& message) {
    error = fileName + ":" + std::to_string(line) + ": " + message;
    return false;
}

// Parsing state lives only for this call, so a dialog, menu or STRINGTABLE left open at the end of
// one script is an error and cannot continue into the next; the strings, files and label caches
// persist across calls, so duplicates are caught between scripts too.
bool ResourceScriptCompiler::AddScript(const std::string& scriptText, const std::string& fileName) {
    std::istringstream lines(scriptText);
    std::string line;
    int lineNumber = 0;
    std::optional<std::uint16_t> language;
    bool inStringTable = false;
    bool expectBegin = false;
    std::optional<DialogScriptReader> dialog;
    std::optional<MenuScriptReader> menu;
    int dialogLine = 0;
    // Each line is handled in a fixed order: an open dialog or menu first, then a pending BEGIN,
    // then an open string table, and only then top-level statements.
    while (std::getline(lines, line)) {
        ++lineNumber;
        std::vector<Token> tokens;
        std::string problem;
        if (!Tokenize(line, tokens, problem)) {
            return Fail(fileName, lineNumber, problem);
        }
        // Blank lines and lines holding only a `//` comment tokenize to nothing.
        if (tokens.empty()) {
            continue;
        }
        const Token& first = tokens[0];
        // While a dialog is open every line belongs to it, even LANGUAGE or STRINGTABLE;
        // `language` is set here because a reader is only started after the LANGUAGE check.
        if (dialog) {
            if (!dialog->AddLine(tokens, problem)) {
                return Fail(fileName, lineNumber, problem);
            }
            if (dialog->Finished()) {
                const DialogTemplate& result = dialog->Result();
                // A finished dialog is stored as type 5 under its own id, and the reader is
                // dropped so the next line is read at top level again.
                if (!AddResource(CompiledResource{ScriptKey{5, ""}, ScriptKey{result.id, ""},
                                                  *language, EncodeDialogTemplate(result)})) {
                    // The duplicate is reported at the line where the dialog began, kept in
                    // dialogLine, not at its END.
                    return Fail(fileName, dialogLine,
                                "dialog " + std::to_string(result.id) + " defined twice");
                }
                dialog.reset();
            }
            continue;
        }
        if (menu) {
            if (!menu->AddLine(tokens, problem)) {
                return Fail(fileName, lineNumber, problem);
            }
            if (menu->Finished()) {
                // Menus are stored as type 4 under the number from their first line; dialogLine
                // holds the line where this menu began.
                if (!AddResource(CompiledResource{ScriptKey{4, ""}, ScriptKey{menu->Id(), ""},
                                                  *language, EncodeMenuTemplate(menu->Result())})) {
                    return Fail(fileName, dialogLine,
                                "menu " + std::to_string(menu->Id()) + " defined twice");
                }
                menu.reset();
            }
            continue;
        }
        // Only a STRINGTABLE on its own line leads here; the next non-blank line must be a lone
        // unquoted BEGIN.
        if (expectBegin) {
            if (first.quoted || first.text != "BEGIN" || tokens.size() != 1) {
                return Fail(fileName, lineNumber, "BEGIN expected after STRINGTABLE");
            }
            expectBegin = false;
            inStringTable = true;
            continue;
        }
        if (inStringTable) {
            // A lone END closes the table; anything else, including LANGUAGE, must be an unquoted
            // number followed by exactly one quoted text.
            if (!first.quoted && first.text == "END" && tokens.size() == 1) {
                inStringTable = false;
                continue;
            }
            std::optional<unsigned long> id = first.quoted ? std::nullopt : ParseNumber(first.text);
            if (!id || tokens.size() != 2 || !tokens[1].quoted) {
                return Fail(fileName, lineNumber, "expected: number \"text\"");
            }
            // Accepted ids run from 0 up to, but not including, kFirstInvalidStringId.
            if (*id >= kFirstInvalidStringId) {
                return Fail(fileName, lineNumber, "string id out of range");
            }
            std::optional<std::u16string> text = Utf8ToUtf16(tokens[1].text);
            if (!text) {
                return Fail(fileName, lineNumber, "text is not UTF-8");
            }
            // Resources() stores each string's length in one 16-bit code unit, so a longer text
            // could not be counted.
            if (text->size() > 0xFFFF) {
                return Fail(fileName, lineNumber, "string longer than 65535 code units");
            }
            // The key joins the current language and the id: the same id under another LANGUAGE is
            // a separate string, but a repeat under the same language fails even across scripts,
            // because `strings` outlives this call.
            StringKey key{*language, static_cast<unsigned>(*id)};
            if (!strings.emplace(key, std::move(*text)).second) {
                return Fail(fileName, lineNumber, "string " + first.text + " defined twice");
            }
            continue;
        }
        // LANGUAGE may appear any number of times; each one applies to the resources and strings
        // that follow it.
        if (!first.quoted && first.text == "LANGUAGE") {
            std::optional<unsigned long> id = tokens.size() == 2 && !tokens[1].quoted
                                                  ? ParseNumber(tokens[1].text)
                                                  : std::nullopt;
            if (!id || *id > 0xFFFF) {
                return Fail(fileName, lineNumber, "expected: LANGUAGE number");
            }
            language = static_cast<std::uint16_t>(*id);
            continue;
        }
        if (!language) {
            return Fail(fileName, lineNumber, "LANGUAGE must come before any resource");
        }
        // Start parses the opening line itself; dialogLine remembers it for a later duplicate
        // message.
        if (DialogScriptReader::StartsDialog(tokens)) {
            dialog.emplace();
            dialogLine = lineNumber;
            if (!dialog->Start(tokens, problem)) {
                return Fail(fileName, lineNumber, problem);
            }
            continue;
        }
        if (MenuScriptReader::StartsMenu(tokens)) {
            menu.emplace();
            dialogLine = lineNumber;
            if (!menu->Start(tokens, problem)) {
                return Fail(fileName, lineNumber, problem);
            }
            continue;
        }
        // Both `STRINGTABLE BEGIN` on one line and `STRINGTABLE` followed by a `BEGIN` line are
        // accepted.
        if (!first.quoted && first.text == "STRINGTABLE") {
            if (tokens.size() == 2 && !tokens[1].quoted && tokens[1].text == "BEGIN") {
                inStringTable = true;
            } else if (tokens.size() == 1) {
                expectBegin = true;
            } else {
                return Fail(fileName, lineNumber, "expected: STRINGTABLE, then BEGIN");
            }
            continue;
        }
        // Anything else must be a file line: unquoted name, unquoted type, quoted path, optionally
        // followed by LABELS and a quoted labels path for five tokens, e.g. `184 XSL "page.xsl"
        // LABELS "de.labels"`.
        bool labelled = tokens.size() == 5 && !tokens[3].quoted && tokens[3].text == "LABELS" &&
                        tokens[4].quoted;
        if ((tokens.size() != 3 && !labelled) || first.quoted || tokens[1].quoted ||
            !tokens[2].quoted) {
            return Fail(fileName, lineNumber, "expected: name TYPE \"file\" [LABELS \"file\"]");
        }
        // Both paths are taken relative to the folder of `fileName`, not the working directory; an
        // absolute path in the script replaces that folder, as operator/ does.
        std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
        std::filesystem::path path = folder / std::filesystem::path(tokens[2].text);
        std::string bytes;
        if (!ReadWholeFile(path, bytes)) {
            return Fail(fileName, lineNumber, "cannot read " + path.string());
        }
        // The template is filled before the picture check and before storing, so the stored bytes
        // are the UTF-16LE text, not the UTF-8 file.
        if (labelled) {
            std::filesystem::path labelsPath = folder / std::filesystem::path(tokens[4].text);
            if (!FillTemplate(labelsPath, bytes, problem)) {
                return Fail(fileName, lineNumber, problem);
            }
        }
        // The type decides whether CheckPicture applies; the name is built with isType false, so a
        // name such as "ICON" stays the named key "ICON".
        ScriptKey type = KeyFromWord(tokens[1].text, true);
        if (!CheckPicture(type, bytes, problem)) {
            return Fail(fileName, lineNumber, path.string() + ": " + problem);
        }
        if (!AddResource(CompiledResource{type, KeyFromWord(first.text, false), *language,
                                          std::move(bytes)})) {
            return Fail(fileName, lineNumber, first.text + " defined twice");
        }
        // Only a file that made it into the resources is listed as a dependency; labels files are
        // listed by FillTemplate.
        includedFiles.push_back(path.string());
    }
    // An unclosed block is reported at the last line read.
    if (inStringTable || expectBegin) {
        return Fail(fileName, lineNumber, "STRINGTABLE without END");
    }
    if (dialog) {
        return Fail(fileName, lineNumber, "dialog without END");
    }
    if (menu) {
        return Fail(fileName, lineNumber, "menu without END");
    }
    return true;
}

// A linear scan over every stored resource; the same type and name under a different language is
// allowed.
bool ResourceScriptCompiler::AddResource(CompiledResource resource) {
    for (const CompiledResource& existing : files) {
        if (existing.type == resource.type && existing.name == resource.name &&
            existing.language == resource.language) {
            return false;
        }
    }
    files.push_back(std::move(resource));
    return true;
}

bool ResourceScriptCompiler::FillTemplate(const std::filesystem::path& labelsPath,
                                          std::string& bytes, std::string& problem) {
    // Normalizing lets `x/../labels/de.labels` and `labels/de.labels` share one cache entry, so
    // the file is read, parsed and listed as a dependency once, and its used labels accumulate
    // across every template that names it.
    std::string key = labelsPath.lexically_normal().string();
    auto labels = labelFiles.find(key);
    if (labels == labelFiles.end()) {
        std::string labelsText;
        if (!ReadWholeFile(labelsPath, labelsText)) {
            problem = "cannot read " + labelsPath.string();
            return false;
        }
        LabelFile file;
        if (!ReadLabels(labelsText, labelsPath.string(), file.labels, problem)) {
            return false;
        }
        includedFiles.push_back(labelsPath.string());
        labels = labelFiles.emplace(key, std::move(file)).first;
    }
    // The entry's `used` set is handed to SubstituteLabels, and CheckLabelsUsed reads that same
    // set after the last script.
    std::string filled;
    if (!SubstituteLabels(bytes, labels->second.labels, labelsPath.string(), filled,
                          labels->second.used, problem)) {
        return false;
    }
    std::optional<std::u16string> text = Utf8ToUtf16(filled);
    if (!text) {
        problem = "a labelled template must be UTF-8";
        return false;
    }
    // Stored as the program keeps text: UTF-16LE behind a byte-order mark.
    bytes = EncodeUtf16LE(u"\uFEFF" + *text);
    return true;
}

// Files are checked in the order of their normalized paths, and only the first one with unused
// labels is reported, each unused key after a space, e.g. "labels/de.labels: labels that no
// template uses: Title Footer".
bool ResourceScriptCompiler::CheckLabelsUsed() {
    for (const auto& [path, file] : labelFiles) {
        std::string unused;
        for (const auto& [key, text] : file.labels) {
            if (!file.used.count(key)) {
                unused += " " + key;
            }
        }
        if (!unused.empty()) {
            error = path + ": labels that no template uses:" + unused;
            return false;
        }
    }
    return true;
}

std::vector<CompiledResource> ResourceScriptCompiler::Resources() const {
    // Gather the strings into blocks of 16 counted strings; absent ones have length 0.
    std::map<std::pair<std::uint16_t, unsigned>, std::vector<const std::u16string*>> blocks;
    for (const auto& [key, text] : strings) {
        // Blocks are keyed by language, then block number, so each language gets its own blocks;
        // resize only grows a new block to full length and keeps the slots already filled in an
        // existing one.
        auto& block = blocks[{key.language, StringBlockNumber(key.id)}];
        block.resize(kStringsPerBlock, nullptr);
        // The slot is the id modulo the block size: with 16 strings per block, id 35 goes to slot
        // 3.
        block[key.id % kStringsPerBlock] = &text;
    }
    std::vector<CompiledResource> resources;
    for (const auto& [where, block] : blocks) {
        CompiledResource resource{ScriptKey{6, ""},
                                  ScriptKey{static_cast<std::uint16_t>(where.second), ""},
                                  where.first,
                                  {}};
        // Each slot becomes a length unit followed by that many code units: a block whose only
        // string is "Hi" in slot 3 holds three zero units, then 02 00 48 00 69 00, then twelve
        // more zero units, 36 bytes in all.
        for (const std::u16string* text : block) {
            AppendCodeUnit(resource.bytes, static_cast<char16_t>(text ? text->size() : 0));
            if (text) {
                for (char16_t c : *text) {
                    AppendCodeUnit(resource.bytes, c);
                }
            }
        }
        resources.push_back(std::move(resource));
    }
    // String blocks come first, ordered by language and block number, then every other resource in
    // the order it was read.
    resources.insert(resources.end(), files.begin(), files.end());
    return resources;
}
