// Parsing and classifying the update server's answer.
#include "framework/services/update_response.h"

#include "framework/base/diagnostics.h"
#include "framework/services/update_status.h"

#include <cstdint>
#include <string_view>

namespace Kestrune {

namespace {

// Turns the raw HTTP answer into the update status. ParseUpdateResponse checks the status line,
// the header's end and the body for carriage returns, stores an optional web address from the
// body's first line and hands the rest to Classify, which picks the kind by the opening keyword.
// The url is written without the lock, so it has to come before the kind changes. A failed check
// ends the parse with its own log text. PercentEncode serves the request side.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
    return true;
}

struct Keyword {
    std::string_view start;
    UpdateStatusKind kind;
    bool keepsKeyword; // "None" is its own message
};

// In this order: the first that matches decides.
constexpr Keyword kKeywords[] = {
    {"Reinstall Needed:\n", UpdateStatusKind::ReinstallNeeded, false},
    {"None", UpdateStatusKind::NothingToReport, true},
    {"Ext Dev Error:\n", UpdateStatusKind::ExtDevError, false},
    {"SDK Update:\n", UpdateStatusKind::SDKUpdate, false},
    {"Major Update:\n", UpdateStatusKind::MajorUpdate, false},
    {"Minor Update:\n", UpdateStatusKind::MinorUpdate, false},
};

void Classify(std::string_view body) {
    for (const Keyword& keyword : kKeywords) {
        if (!StartsWithIgnoringCase(body, keyword.start)) continue;
        // "Minor Update:\nBuild 20" gives MinorUpdate with the message "Build 20"; the "None"
        // entry keeps the whole body.
        const std::string_view text =
            keyword.keepsKeyword ? body : body.substr(keyword.start.size());
        // Converted before the lock is taken, since this can allocate and throw. Under the lock
        // the texts are only swapped, and the old one is freed after the release because hold is
        // destroyed first.
        std::u16string message = Utf8ToWide(text.data(), text.size());
        StatusLockHold hold;
        TheUpdateStatus.kind = keyword.kind;
        TheUpdateStatus.message.swap(message);
        return;
    }
    // No keyword matched. Code 22 is a quiet one, so this ends as CheckError only when
    // ReportAllUpdateCheckErrors is "true".
    if (ShouldReportUpdateError(22)) {
        StatusLockHold hold{StatusLockHold::Adopt{}};
        TheUpdateStatus.log += "You should report this to Nel on the Clickteam Discord.";
        TheUpdateStatus.message.clear();
    }
}

} // namespace

std::string PercentEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so bytes above 127 still give a table index from 0 to 15 after the shift; the
        // byte 0xC3 becomes %C3 and a space %20.
        const auto byte = static_cast<uint8_t>(c);
        const bool keep = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                          byte == '_' || byte == '~';
        if (keep) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        }
    }
    return out;
}

void ParseUpdateResponse(const char* data, size_t size) {
    const std::string_view response(size ? data : "", size);
    if (response.empty()) {
        if (ShouldReportUpdateError(10060)) {
            StatusLockHold hold{StatusLockHold::Adopt{}};
            TheUpdateStatus.log += "Page result was empty.";
        }
        return;
    }
    const size_t lineEnd = response.find_first_of("\r\n");
    if (lineEnd == std::string_view::npos) {
        FailUpdateCheck("End of first line not found. Full raw (non-http) response:\n" +
                        std::string(response));
        return;
    }
    const std::string_view firstLine = response.substr(0, lineEnd);
    // substr shortens itself on a line of fewer than eight characters, so a short line fails the
    // comparison instead of throwing.
    if (firstLine.substr(0, 8) != "HTTP/1.1") {
        FailUpdateCheck("Unexpected non-http response:\n" + std::string(firstLine));
        return;
    }
    if (firstLine.substr(0, 12) != "HTTP/1.1 200") {
        // From the ninth character: the space after the version stays, so two spaces
        // stand before the code.
        FailUpdateCheck("HTTP error " + std::string(firstLine.substr(8)));
        return;
    }
    const size_t headerEnd = response.find("\r\n\r\n");
    if (headerEnd == std::string_view::npos) {
        FailUpdateCheck("Malformed HTTP response; end of HTTP header not found.");
        return;
    }
    std::string_view body = response.substr(headerEnd + 4);
    // Keywords such as "Major Update:\n" end in a bare line feed, so CRLF text could not match
    // them. A chunked body is refused here too, as its size lines end in CRLF.
    if (body.find('\r') != std::string_view::npos) {
        FailUpdateCheck("CR not permitted in update page response.\n" + std::string(body));
        return;
    }
    if (StartsWithIgnoringCase(body, "https://") || StartsWithIgnoringCase(body, "http://")) {
        const size_t urlEnd = body.find('\n');
        const std::string_view url = body.substr(0, urlEnd);
        // Written before the locked step that ends Pending; the editor reads it after.
        TheUpdateStatus.url = Utf8ToWide(url.data(), url.size());
        // An address with no line after it leaves an empty body, which matches no keyword and
        // takes Classify's code 22 path.
        body = urlEnd == std::string_view::npos ? std::string_view() : body.substr(urlEnd + 1);
    }
    AppendUpdateLog("Completed OK. Response:\n" + std::string(body));
    Classify(body);
}

} // namespace Kestrune
