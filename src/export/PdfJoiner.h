#pragma once
// One PDF file made of several, page after page: a long document is painted in parts at once and
// joined here. Plain C++, no Qt: it reads the files as bytes.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

/// The pages of `parts`, in order, as one PDF file. Each part is a whole PDF file of the kind Qt's
/// PDF writer makes: one cross-reference table, no object streams, no encryption, no later updates,
/// and a page tree whose root holds the pages themselves. The catalog and the document information
/// come from the first part; the objects of every part are renumbered and copied, their texts and
/// stream data byte for byte; one page tree holds all pages. `copied`, when given, is called with
/// a part's index once its bytes are no longer read, so that the parts and the whole need not be
/// held in full at the same time. Throws AppError when a part is not such a file (a damaged or cut
/// part never gives a damaged whole).
std::string JoinPdf(const std::vector<std::string_view>& parts,
                    const std::function<void(std::size_t part)>& copied = {});

} // namespace korvalen
