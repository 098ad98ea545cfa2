/*
 * Parses the dialog statements of a resource script into a DialogTemplate, taking one tokenized
 * line per call. Start takes the header line with the id and rectangle. AddLine then sends lines
 * to AddHeaderLine until BEGIN, and to AddControl until END. Each line is split into
 * comma-separated fields, and small parsers turn a field into a coordinate, a control id, a quoted
 * text or a style expression; on failure they write a message into the shared problem string. A
 * style expression is gathered as set and cleared bits and applied over each statement's defaults,
 * and Append keeps named control ids unique.
 */
#include "resources/compiler/DialogScript.h"

#include <cctype>
#include <optional>
#include <set>

#include "base/TextEncoding.h"
#include "resources/DialogStyles.h"

namespace {

using Field = std::vector<Token>;

// Every control starts from these two bits, before its statement's defaults and its own style
// field are applied.
constexpr std::uint32_t kChildVisible = StyleFlag("WS_CHILD") | StyleFlag("WS_VISIBLE");

// The tokens between commas; an empty field is kept so that it can be refused.
std::vector<Field> SplitFields(const std::vector<Token>& tokens, std::size_t from) {
    std::vector<Field> fields;
    // Nothing after `from` gives no fields at all, but a trailing comma gives a final empty field.
    // For example, `1, 2,` splits into three fields, the last one empty.
    if (from >= tokens.size()) {
        return fields;
    }
    fields.emplace_back();
    for (std::size_t i = from; i < tokens.size(); ++i) {
        if (tokens[i].Is(",")) {
            fields.emplace_back();
        } else {
            fields.back().push_back(tokens[i]);
        }
    }
    return fields;
}

std::optional<long> ParseSigned(const std::string& word) {
    // A leading '-' is stripped and the magnitude is negated, so "-12" gives -12. The callers
    // check the range.
    bool negative = !word.empty() && word[0] == '-';
    std::optional<unsigned long> magnitude = ParseNumber(negative ? word.substr(1) : word);
    if (!magnitude) {
        return std::nullopt;
    }
    long value = static_cast<long>(*magnitude);
    return negative ? -value : value;
}

// A number written in decimal or as 0x followed by up to eight hexadecimal digits.
std::optional<std::uint32_t> ParseFlagNumber(const std::string& word) {
    // "0x" followed by at most eight digits is at most ten characters, so the value always fits 32
    // bits. A bare "0x" is not long enough for this branch and goes to the decimal path.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        if (word.size() > 10) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (std::size_t i = 2; i < word.size(); ++i) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        return value;
    }
    std::optional<unsigned long> value = ParseNumber(word);
    // A decimal word above 0xFFFFFFFF is refused rather than truncated.
    if (!value || *value > 0xFFFFFFFFul) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*value);
}

// Records flags to add and flags to remove. Apply adds first and removes afterwards, so a cleared
// flag wins: defaults 0x5 with set 0x2 and cleared 0x4 give (0x5 | 0x2) & ~0x4 = 0x3.
struct StyleChange {
    std::uint32_t set = 0;
    std::uint32_t cleared = 0;

    std::uint32_t Apply(std::uint32_t defaults) const { return (defaults | set) & ~cleared; }
};

// flag | NOT flag | 0x10 ...
bool ParseStyle(const Field& field, StyleChange& change, std::string& problem) {
    // Terms and '|' must alternate. Ending while a term is still expected refuses both an empty
    // field and a trailing '|'.
    bool expectTerm = true;
    bool negate = false;
    for (const Token& token : field) {
        if (token.quoted) {
            problem = "a style is not text: \"" + token.text + "\"";
            return false;
        }
        if (!expectTerm) {
            if (!token.Is("|")) {
                problem = "expected | between styles, found " + token.text;
                return false;
            }
            expectTerm = true;
            continue;
        }
        // NOT applies only to the next term. A second NOT in a row is looked up as a style name
        // instead.
        if (token.Is("NOT") && !negate) {
            negate = true;
            continue;
        }
        // Named flags are tried first; any other word must parse as a number.
        std::optional<std::uint32_t> value = FindStyleFlag(token.text);
        if (!value) {
            value = ParseFlagNumber(token.text);
        }
        if (!value) {
            problem = "unknown style " + token.text;
            return false;
        }
        (negate ? change.cleared : change.set) |= *value;
        negate = false;
        expectTerm = false;
    }
    if (expectTerm) {
        problem = "style expected";
        return false;
    }
    return true;
}

bool ParseCoordinate(const Field& field, int& value, std::string& problem) {
    // A coordinate must be exactly one unquoted token whose signed value fits 16 bits.
    std::optional<long> number =
        field.size() == 1 && !field[0].quoted ? ParseSigned(field[0].text) : std::nullopt;
    if (!number || *number < -32768 || *number > 32767) {
        problem = "expected a position or size from -32768 to 32767";
        return false;
    }
    value = static_cast<int>(*number);
    return true;
}

bool ParseControlId(const Field& field, std::uint16_t& id, std::string& problem) {
    if (field.size() == 1 && !field[0].quoted) {
        const std::string& word = field[0].text;
        if (word == "IDOK") {
            id = 1;
            return true;
        }
        if (word == "IDCANCEL") {
            id = 2;
            return true;
        }
        // IDC_STATIC and -1 both give kUnnamedControlId, which Append allows to repeat.
        if (word == "IDC_STATIC" || word == "-1") {
            id = kUnnamedControlId;
            return true;
        }
        // Written numbers stop below 65535. A number can still equal IDOK's 1 or IDCANCEL's 2, and
        // Append then refuses it as a duplicate.
        if (std::optional<unsigned long> number = ParseNumber(word); number && *number < 0xFFFF) {
            id = static_cast<std::uint16_t>(*number);
            return true;
        }
    }
    problem = "expected a control id: a number below 65535, IDOK, IDCANCEL or IDC_STATIC";
    return false;
}

bool ParseText(const Field& field, std::u16string& text, std::string& problem) {
    if (field.size() != 1 || !field[0].quoted) {
        problem = "expected a quoted text";
        return false;
    }
    std::optional<std::u16string> converted = Utf8ToUtf16(field[0].text);
    if (!converted) {
        problem = "text is not UTF-8";
        return false;
    }
    // The limit counts UTF-16 code units after conversion, not UTF-8 bytes.
    if (converted->size() > 0xFFFF) {
        problem = "text longer than 65535 code units";
        return false;
    }
    text = std::move(*converted);
    return true;
}

std::optional<ControlClass> ClassByName(const std::string& name) {
    // Both sides are upper-cased, so "button" and "Button" match the same class. Bare and quoted
    // tokens are treated alike here.
    std::string upper;
    for (char c : name) {
        upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    for (ControlClass controlClass :
         {ControlClass::Button, ControlClass::Edit, ControlClass::Static, ControlClass::ListBox,
          ControlClass::ScrollBar, ControlClass::ComboBox}) {
        std::u16string known = ControlClassName(controlClass);
        std::string knownUpper;
        for (char16_t c : known) {
            knownUpper.push_back(static_cast<char>(std::toupper(static_cast<int>(c))));
        }
        if (upper == knownUpper) {
            return controlClass;
        }
    }
    return std::nullopt;
}

// The statements that stand for a class and default style.
struct ControlStatement {
    const char* keyword;
    bool hasText;
    ControlClass controlClass;
    std::uint32_t defaultStyle;
};

// Each row gives a keyword's class, whether a quoted text comes before the id, and the styles
// added over WS_CHILD | WS_VISIBLE. For example, LTEXT yields SS_LEFT | WS_GROUP | WS_CHILD |
// WS_VISIBLE before the line's own style field applies.
constexpr ControlStatement kStatements[] = {
    {"PUSHBUTTON", true, ControlClass::Button,
     StyleFlag("BS_PUSHBUTTON") | StyleFlag("WS_TABSTOP")},
    {"DEFPUSHBUTTON", true, ControlClass::Button,
     StyleFlag("BS_DEFPUSHBUTTON") | StyleFlag("WS_TABSTOP")},
    {"GROUPBOX", true, ControlClass::Button, StyleFlag("BS_GROUPBOX")},
    {"LTEXT", true, ControlClass::Static, StyleFlag("SS_LEFT") | StyleFlag("WS_GROUP")},
    {"RTEXT", true, ControlClass::Static, StyleFlag("SS_RIGHT") | StyleFlag("WS_GROUP")},
    {"CTEXT", true, ControlClass::Static, StyleFlag("SS_CENTER") | StyleFlag("WS_GROUP")},
    {"EDITTEXT", false, ControlClass::Edit,
     StyleFlag("ES_LEFT") | StyleFlag("WS_BORDER") | StyleFlag("WS_TABSTOP")},
    {"COMBOBOX", false, ControlClass::ComboBox, StyleFlag("CBS_SIMPLE") | StyleFlag("WS_TABSTOP")},
};

}  // namespace

// Two tokens are enough here, so a line holding only `152 DIALOG` is taken as a start and is then
// refused by Start for lacking its four fields.
bool DialogScriptReader::StartsDialog(const std::vector<Token>& tokens) {
    // `name DIALOG "file"` is a template compiled elsewhere, stored as a file.
    return tokens.size() >= 2 && !tokens[0].quoted &&
           (tokens[1].Is("DIALOG") || tokens[1].Is("DIALOGEX")) &&
           (tokens.size() == 2 || !tokens[2].quoted);
}

bool DialogScriptReader::Start(const std::vector<Token>& tokens, std::string& problem) {
    const char* usage = "expected: number DIALOGEX x, y, cx, cy";
    // Relies on StartsDialog having checked for at least two tokens. Splitting from index 2 skips
    // the DIALOG keyword.
    std::optional<unsigned long> id = ParseNumber(tokens[0].text);
    if (!id || *id == 0 || *id > 0xFFFF) {
        problem = std::string(usage) + " (a dialog is named by a number from 1 to 65535)";
        return false;
    }
    std::vector<Field> fields = SplitFields(tokens, 2);
    if (fields.size() != 4) {
        problem = usage;
        return false;
    }
    dialog.id = static_cast<std::uint16_t>(*id);
    // The four fields map in order to x, y, cx and cy. The first bad field stops the loop and can
    // leave earlier ones already written.
    int* targets[] = {&dialog.x, &dialog.y, &dialog.cx, &dialog.cy};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!ParseCoordinate(fields[i], *targets[i], problem)) {
            return false;
        }
    }
    // Without a STYLE line a dialog is a bordered popup with a window menu.
    dialog.style = StyleFlag("WS_POPUP") | StyleFlag("WS_BORDER") | StyleFlag("WS_SYSMENU");
    return true;
}

bool DialogScriptReader::AddLine(const std::vector<Token>& tokens, std::string& problem) {
    // Header lines go to AddHeaderLine until BEGIN switches the stage to Body. In Body only a lone
    // END finishes the dialog; any other line is a control.
    if (stage == Stage::Header) {
        return AddHeaderLine(tokens, problem);
    }
    if (stage == Stage::Body) {
        if (tokens.size() == 1 && tokens[0].Is("END")) {
            stage = Stage::Finished;
            return true;
        }
        return AddControl(tokens, problem);
    }
    // Lines after END are refused, so the caller must stop feeding lines once Finished is true.
    problem = "dialog already ended";
    return false;
}

bool DialogScriptReader::AddHeaderLine(const std::vector<Token>& tokens, std::string& problem) {
    const Token& keyword = tokens[0];
    // The caption and font flags are added when BEGIN is reached, so they are set whatever STYLE
    // said, even after NOT WS_CAPTION.
    if (tokens.size() == 1 && keyword.Is("BEGIN")) {
        // As the Windows compiler does: a caption brings its title bar, a font the flag that
        // tells the window to use it.
        if (hasCaption) {
            dialog.style |= StyleFlag("WS_CAPTION");
        }
        if (hasFont) {
            dialog.style |= StyleFlag("DS_SETFONT");
        }
        stage = Stage::Body;
        return true;
    }
    std::vector<Field> fields = SplitFields(tokens, 1);
    if (keyword.Is("STYLE") || keyword.Is("EXSTYLE")) {
        StyleChange change;
        if (fields.size() != 1 || !ParseStyle(fields[0], change, problem)) {
            // Any detail from the field parser is kept in parentheses after the usage text.
            problem = "expected: " + keyword.text + " flag | flag ..." +
                      (problem.empty() ? "" : " (" + problem + ")");
            return false;
        }
        if (keyword.Is("STYLE")) {
            // The first STYLE line replaces the default from Start, being applied over 0; later
            // STYLE lines build on its result. EXSTYLE always builds on the current exStyle.
            dialog.style = change.Apply(styleGiven ? dialog.style : 0);
            styleGiven = true;
        } else {
            dialog.exStyle = change.Apply(dialog.exStyle);
        }
        return true;
    }
    if (keyword.Is("CAPTION")) {
        if (fields.size() != 1 || !ParseText(fields[0], dialog.caption, problem)) {
            // Unlike STYLE, the detail from the field parser is dropped here and only the usage is
            // reported.
            problem = "expected: CAPTION \"text\"";
            return false;
        }
        hasCaption = true;
        return true;
    }
    if (keyword.Is("FONT")) {
        // FONT needs exactly two fields: a bare size from 1 to 65535 and a nonempty quoted face.
        std::optional<unsigned long> size =
            fields.size() == 2 && fields[0].size() == 1 && !fields[0][0].quoted
                ? ParseNumber(fields[0][0].text)
                : std::nullopt;
        if (!size || *size == 0 || *size > 0xFFFF ||
            !ParseText(fields[1], dialog.fontName, problem) || dialog.fontName.empty()) {
            problem = "expected: FONT points, \"face\"";
            return false;
        }
        dialog.fontSize = static_cast<std::uint16_t>(*size);
        hasFont = true;
        return true;
    }
    problem = "expected STYLE, EXSTYLE, CAPTION, FONT or BEGIN in a dialog, found " +
              (keyword.quoted ? "\"" + keyword.text + "\"" : keyword.text);
    return false;
}

bool DialogScriptReader::AddControl(const std::vector<Token>& tokens, std::string& problem) {
    const Token& keyword = tokens[0];
    std::vector<Field> fields = SplitFields(tokens, 1);
    DialogControl control;
    std::string detail;
    // fail adds to the usage any detail a field parser left, so every error shows the statement's
    // full form.
    auto fail = [&](const std::string& usage) {
        problem = "expected: " + usage + (detail.empty() ? "" : " (" + detail + ")");
        return false;
    };
    StyleChange style;
    StyleChange exStyle;
    if (keyword.Is("CONTROL")) {
        const char* usage = "CONTROL \"text\", id, class, style, x, y, cx, cy [, exstyle]";
        if (fields.size() != 8 && fields.size() != 9) {
            return fail(usage);
        }
        if (!ParseText(fields[0], control.text, detail) ||
            !ParseControlId(fields[1], control.id, detail)) {
            return fail(usage);
        }
        if (fields[2].size() != 1) {
            detail = "one class name";
            return fail(usage);
        }
        const Token& className = fields[2][0];
        // A known class name, quoted or not, maps to its built-in class. An unknown name must be
        // quoted and nonempty to become a custom class.
        if (std::optional<ControlClass> known = ClassByName(className.text)) {
            control.controlClass = *known;
            control.className = ControlClassName(*known);
        } else if (className.quoted && !className.text.empty()) {
            std::optional<std::u16string> name = Utf8ToUtf16(className.text);
            if (!name || name->size() > 0xFFFF) {
                detail = "class name is not UTF-8";
                return fail(usage);
            }
            control.controlClass = ControlClass::Custom;
            control.className = std::move(*name);
        } else {
            detail = "unknown class " + className.text + "; write another class quoted";
            return fail(usage);
        }
        if (!ParseStyle(fields[3], style, detail) ||
            !ParseCoordinate(fields[4], control.x, detail) ||
            !ParseCoordinate(fields[5], control.y, detail) ||
            !ParseCoordinate(fields[6], control.cx, detail) ||
            !ParseCoordinate(fields[7], control.cy, detail) ||
            (fields.size() == 9 && !ParseStyle(fields[8], exStyle, detail))) {
            return fail(usage);
        }
        // CONTROL has no statement defaults, only WS_CHILD | WS_VISIBLE under the line's own
        // style. For example, `NOT WS_VISIBLE` gives a hidden child.
        control.style = style.Apply(kChildVisible);
        control.exStyle = exStyle.Apply(0);
        return Append(std::move(control), problem);
    }
    const ControlStatement* statement = nullptr;
    for (const ControlStatement& candidate : kStatements) {
        if (keyword.Is(candidate.keyword)) {
            statement = &candidate;
        }
    }
    if (!statement) {
        problem = "unknown control statement " +
                  (keyword.quoted ? "\"" + keyword.text + "\"" : keyword.text);
        return false;
    }
    std::string usage = std::string(statement->keyword) + (statement->hasText ? " \"text\"," : "") +
                        " id, x, y, cx, cy [, style [, exstyle]]";
    // first shifts every later index by one when the statement has text. For example, LTEXT takes
    // text, id, x, y, cx and cy from fields 0 to 5, while EDITTEXT takes id to cy from fields 0 to
    // 4.
    std::size_t first = statement->hasText ? 1 : 0;
    // Five required fields after the optional text, plus up to two optional style fields.
    if (fields.size() < first + 5 || fields.size() > first + 7) {
        return fail(usage);
    }
    if ((statement->hasText && !ParseText(fields[0], control.text, detail)) ||
        !ParseControlId(fields[first], control.id, detail) ||
        !ParseCoordinate(fields[first + 1], control.x, detail) ||
        !ParseCoordinate(fields[first + 2], control.y, detail) ||
        !ParseCoordinate(fields[first + 3], control.cx, detail) ||
        !ParseCoordinate(fields[first + 4], control.cy, detail) ||
        (fields.size() > first + 5 && !ParseStyle(fields[first + 5], style, detail)) ||
        (fields.size() > first + 6 && !ParseStyle(fields[first + 6], exStyle, detail))) {
        return fail(usage);
    }
    control.controlClass = statement->controlClass;
    control.className = ControlClassName(statement->controlClass);
    // The statement's defaults sit under the line's style, so `NOT WS_TABSTOP` on a PUSHBUTTON
    // clears a default bit.
    control.style = style.Apply(kChildVisible | statement->defaultStyle);
    control.exStyle = exStyle.Apply(0);
    return Append(std::move(control), problem);
}

bool DialogScriptReader::Append(DialogControl control, std::string& problem) {
    // Unnamed controls may repeat. Every other id must be unique within the dialog, which a linear
    // scan checks.
    if (control.id != kUnnamedControlId) {
        for (const DialogControl& existing : dialog.controls) {
            if (existing.id == control.id) {
                problem = "control id " + std::to_string(control.id) + " used twice";
                return false;
            }
        }
    }
    // Refuses a 65536th control, so the count fits 16 bits.
    if (dialog.controls.size() == 0xFFFF) {
        problem = "more than 65535 controls";
        return false;
    }
    dialog.controls.push_back(std::move(control));
    return true;
}
