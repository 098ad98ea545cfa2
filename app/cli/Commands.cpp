#include "app/cli/Commands.h"

#include <ostream>

#include "app/cli/CliFiles.h"
#include "report/NXmlParser.h"
#include "report/TextEncoding.h"

namespace {

constexpr char16_t kByteOrderMark = u'\xFEFF';

int Fail(std::ostream& err, const CliError& error) {
    err << "quorvane-cli: " << error.message << '\n';
    return kExitBadInput;
}

// UTF-8 output carries no byte-order mark; the UTF-16 form keeps the writer's exact text.
std::string EncodeDocument(const std::u16string& text, bool utf16) {
    if (utf16) {
        return EncodeUtf16LE(text);
    }
    std::u16string_view body(text);
    if (!body.empty() && body.front() == kByteOrderMark) {
        body.remove_prefix(1);
    }
    return Utf16ToUtf8(body);
}

}  // namespace

int RunXmlCommand(const XmlOptions& options, std::ostream& out, std::ostream& err) {
    ReadResult input = ReadReportTextFile(options.file);
    if (input.error) {
        return Fail(err, *input.error);
    }
    NXmlParser parser;
    parser.Parse(input.text);
    std::string bytes = EncodeDocument(parser.WriteDocument(), options.utf16);
    if (options.output.empty()) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        return kExitOk;
    }
    if (auto error = WriteOutputFile(options.output, bytes, options.file)) {
        return Fail(err, *error);
    }
    return kExitOk;
}

int RunGetCommand(const std::string& file, const std::string& path, std::ostream& out,
                  std::ostream& err) {
    ReadResult input = ReadReportTextFile(file);
    if (input.error) {
        return Fail(err, *input.error);
    }
    std::optional<std::u16string> widePath = Utf8ToUtf16(path);
    if (!widePath) {
        return Fail(err, CliError{"the path is not UTF-8 text"});
    }
    NXmlParser parser;
    parser.Parse(input.text);
    out << Utf16ToUtf8(Node::GetValueByPath(parser.GetDocumentElement(), *widePath)) << '\n';
    return kExitOk;
}
