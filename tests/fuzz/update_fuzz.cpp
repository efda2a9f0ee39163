// Fuzzes the update check's parse and classify steps with random server answers. The
// first byte chooses whether "ReportAllUpdateCheckErrors" is "true"; the rest is the
// answer, read in place from libFuzzer's exactly sized buffer, so a read past the
// response is an AddressSanitizer report. A broken promise aborts.
#include "framework/base/settings.h"
#include "framework/services/update_response.h"
#include "framework/services/update_status.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

using namespace Kestrune;

namespace {

bool reportAll = false;

void Check(bool promise, const char* what) {
    if (!promise) {
        std::fprintf(stderr, "update_fuzz: broken promise: %s\n", what);
        std::abort();
    }
}

bool StartsWithWebAddress(std::string_view body) {
    auto starts = [&](std::string_view prefix) {
        if (body.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            char c = body[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    return starts("https://") || starts("http://");
}

} // namespace

// The settings file is not part of what is fuzzed: the one key the parser reads.
namespace Kestrune {
std::string ReadSetting(const char* key, size_t keyLength) {
    const std::string_view name(key, keyLength);
    return name == "ReportAllUpdateCheckErrors" && reportAll ? "true" : "";
}
} // namespace Kestrune

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    reportAll = size > 0 && (data[0] & 1);
    const char* response = size > 0 ? reinterpret_cast<const char*>(data + 1) : nullptr;
    const size_t length = size > 0 ? size - 1 : 0;

    UpdateStatus& status = TheUpdateStatus;
    status.kind = UpdateStatusKind::Pending;
    status.log.clear();
    status.message.clear();
    status.url.clear();

    ParseUpdateResponse(response, length);

    Check(status.kind != UpdateStatusKind::Pending, "kind leaves Pending");
    Check(status.kind != UpdateStatusKind::Disabled, "only the opt-out disables");
    Check(status.kind <= UpdateStatusKind::MajorUpdate, "kind in range");
    Check(!status.statusLock.Held(), "the lock is released");
    Check(!status.log.empty(), "every outcome is logged");
    Check(status.message.size() <= length, "the message comes from the answer");
    Check(status.kind != UpdateStatusKind::CheckError || status.message.empty(),
          "an error carries no message");
    const std::string_view answer(length ? response : "", length);
    const size_t headerEnd = answer.find("\r\n\r\n");
    if (!status.url.empty()) {
        Check(headerEnd != std::string_view::npos, "an address only from a body");
        Check(StartsWithWebAddress(answer.substr(headerEnd + 4)), "an address is a web address");
    }
    // Quiet outcomes end with the quiet note (the answer itself may hold any text).
    static const std::string quiet =
        "Not reporting, as it's an error the user is unlikely to fix.\n";
    if (status.kind == UpdateStatusKind::NothingToReport && status.message.empty())
        Check(status.log.size() >= quiet.size() &&
                  status.log.compare(status.log.size() - quiet.size(), quiet.size(), quiet) == 0,
              "a quiet error ends with the quiet note");
    return 0;
}
