/*
 * Implements the xml, get, decrypt and encrypt commands on top of the file helpers. Each command
 * reads its input through ReadAnyReport, ReadEncryptedReport or ReadReportTextFile and stops at
 * the first error; otherwise it parses, encodes or stores the report. Fail and Emit form the
 * shared tail. Fail prints one prefixed line, unless the message is empty because it was already
 * shown, and returns kExitBadInput. Emit sends the encoded bytes either to the output stream or to
 * a file that must not be the input.
 */
#include "app/cli/Commands.h"

#include <ostream>
#include <utility>

#include "app/cli/CliFiles.h"
#include "base/TextEncoding.h"
#include "files/ReportFiles.h"
#include "localisation/Localisation.h"
#include "report/NXmlParser.h"
#include "resources/StringIds.h"

namespace {

int Fail(std::ostream& err, const CliError& error) {
    if (!error.message.empty()) {
        err << "quorvane-cli: " << error.message << '\n';
    }
    return kExitBadInput;
}

// UTF-16 output keeps the writer's byte-order mark, which tells its encoding; UTF-8 has none.
std::string EncodeText(std::u16string text, bool utf16) {
    if (utf16) {
        return EncodeUtf16LE(text);
    }
    DropByteOrderMark(text);
    return Utf16ToUtf8(text);
}

int Emit(const TextOutputOptions& options, const std::string& bytes, std::ostream& out,
         std::ostream& err) {
    if (options.output.empty()) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        return kExitOk;
    }
    // options.file is passed as the input path, so the output can never replace the report being
    // read.
    if (auto error = WriteOutputFile(options.output, bytes, options.file)) {
        return Fail(err, *error);
    }
    return kExitOk;
}

}  // namespace

int RunXmlCommand(const TextOutputOptions& options, std::ostream& out, std::ostream& err) {
    ReadResult input = ReadAnyReport(options.file);
    if (input.error) {
        return Fail(err, *input.error);
    }
    NXmlParser parser;
    parser.Parse(input.text);
    return Emit(options, EncodeText(parser.WriteDocument(), options.utf16), out, err);
}

int RunGetCommand(const std::string& file, const std::string& path, std::ostream& out,
                  std::ostream& err) {
    std::optional<std::u16string> widePath = Utf8ToUtf16(path);
    if (!widePath) {
        return Fail(err, CliError{"the path is not UTF-8 text"});
    }
    ReadResult input = ReadAnyReport(file);
    if (input.error) {
        return Fail(err, *input.error);
    }
    NXmlParser parser;
    parser.Parse(input.text);
    // The value is printed whatever it is, so a path that names nothing gives an empty line and
    // still exits with kExitOk.
    out << Utf16ToUtf8(Node::GetValueByPath(parser.GetDocumentElement(), *widePath)) << '\n';
    return kExitOk;
}

int RunDecryptCommand(const TextOutputOptions& options, std::ostream& out, std::ostream& err) {
    ReadResult input = ReadEncryptedReport(options.file);
    if (input.error) {
        return Fail(err, *input.error);
    }
    return Emit(options, EncodeText(input.text, options.utf16), out, err);
}

int RunEncryptCommand(const std::string& file, const std::string& output, std::ostream& err) {
    ReadResult input = ReadReportTextFile(file);
    if (input.error) {
        return Fail(err, *input.error);
    }
    // Checked here because WriteReportFile is given only the output path.
    if (IsSameFile(output, file)) {
        return Fail(err, CliError{"will not write over the input file '" + file + "'"});
    }
    // The program stores the text as its window holds it: without the byte-order mark.
    std::u16string report = std::move(input.text);
    DropByteOrderMark(report);
    // An unsupported version is reported through the localised message box, so no second line is
    // printed on err.
    if (!ReportFiles::HasSupportedVersion(report)) {
        LocalisedMessageBox(nullptr, string_id::kOpenIncorrectFormat, kMessageIconError);
        return kExitBadInput;
    }
    ReportFiles files(report);
    if (ReportFileResult written = files.WriteReportFile(output); !written) {
        return Fail(err, ReportFileError(written));
    }
    return kExitOk;
}
