/*
 * Tells which file names belong to a recovery copy, makes new ones, and fills and orders the
 * entries for copies left behind. CopyOf cuts a lock or temporary suffix and lets IsCopyName judge
 * the rest. TakeCopyBytes stores the parsed copy or an error, and SortLeftCopies then goes by
 * whether the copy is there.
 */
#include "document/RecoveryCopyNames.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "model/Errors.h"

namespace korvalen::recovery {

namespace {

constexpr std::string_view CopyPrefix = "recovery";

} // namespace

bool IsCopyName(std::string_view name) {
    if (name == CopyPrefix) {
        return true;
    }
    if (name.substr(0, CopyPrefix.size() + 1) != "recovery.") {
        return false;
    }
    name.remove_prefix(CopyPrefix.size() + 1);
    const std::size_t dot = name.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot + 1 == name.size()) {
        return false;
    }
    const auto digits = [](std::string_view text, bool hex) {
        return std::all_of(text.begin(), text.end(), [hex](char c) {
            return (c >= '0' && c <= '9') || (hex && c >= 'a' && c <= 'f');
        });
    };
    // A further dot fails here, being no digit: "recovery.12.0a" passes, "recovery.12.0a.1" and
    // "recovery.12.0A" do not.
    return digits(name.substr(0, dot), false) && digits(name.substr(dot + 1), true);
}

std::optional<std::string> CopyOf(std::string_view file) {
    for (std::string_view suffix : {LockSuffix, TemporarySuffix}) {
        if (file.size() > suffix.size() && file.substr(file.size() - suffix.size()) == suffix) {
            file.remove_suffix(suffix.size());
            break;
        }
    }
    if (!IsCopyName(file)) {
        return std::nullopt;
    }
    return std::string(file);
}

std::string NewCopyName(unsigned long process) {
    std::random_device random;
    char name[64];
    // Zero padding gives sixteen lowercase hex digits, a form IsCopyName accepts.
    std::snprintf(name, sizeof name, "recovery.%lu.%08x%08x", process, random(), random());
    return name;
}

bool TakeCopyBytes(LeftCopy& left, const std::optional<std::string>& bytes, const std::string& readError) {
    if (!bytes) {
        left.error = readError;
        // Neither bytes nor an error means there is no copy to report, so the caller drops the
        // entry.
        return !readError.empty();
    }
    try {
        left.copy = ParseRecoveryFile(*bytes);
    } catch (const AppError& e) {
        left.error = e.what();
        left.damaged = true;
    }
    return true;
}

void SortLeftCopies(std::vector<LeftCopy>& left) {
    std::stable_sort(left.begin(), left.end(), [](const LeftCopy& a, const LeftCopy& b) {
        if (a.copy.has_value() != b.copy.has_value()) {
            return a.copy.has_value();
        }
        // Two entries without a copy compare equal, so the stable sort keeps them in the order
        // they came.
        return a.copy && a.copy->writtenAt > b.copy->writtenAt;
    });
}

} // namespace korvalen::recovery
