#include "export/PdfJoiner.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "model/Cp1251.h"
#include "model/Errors.h"

namespace korvalen {

namespace {

[[noreturn]] void Damaged() {
    throw AppError(Win1251("Не удалось собрать документ PDF"));
}

// Deeper nesting than this is no file of Qt's; the limit keeps a damaged part off the stack's end.
constexpr int MaxDepth = 64;
// Larger numbers are no object number, offset or length of a file held in memory.
constexpr int MaxDigits = 15;
// The fewest bytes an object and its cross-reference entry take ("1 0 obj 0 endobj", 20).
constexpr std::int64_t MinObjectBytes = 36;

bool IsWhite(char c) {
    return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool IsDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

bool IsRegular(char c) {
    return !IsWhite(c) && !IsDelimiter(c);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "N G R" in an object's text: where it stands, to be written with the object's new number.
struct Reference {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::int64_t number = 0;
    std::int64_t generation = 0;
};

// A parsed value: only as much as the joiner looks at. Every value keeps its bytes in its file.
struct Value {
    enum class Kind { Other, Integer, Name, Array, Dictionary, Reference };
    Kind kind = Kind::Other;
    std::string_view text;              // the whole value as written, a name with its slash
    std::int64_t number = 0;            // an integer, or the object a reference points to
    std::int64_t generation = 0;        // of a reference
    std::vector<std::string_view> keys; // of a dictionary, without their slashes
    std::vector<Value> items;           // of an array, or a dictionary's values beside its keys

    const Value* Find(std::string_view key) const {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key) {
                return &items[i];
            }
        }
        return nullptr;
    }
    bool IsName(std::string_view name) const { return kind == Kind::Name && text.substr(1) == name; }
};

// Reads PDF syntax from a position of a file; anything unexpected is a damaged file.
class Reader {
public:
    Reader(std::string_view data, std::size_t pos, std::vector<Reference>* references = nullptr)
        : data_(data), pos_(pos), references_(references) {
        if (pos_ > data_.size()) {
            Damaged();
        }
    }

    std::size_t Pos() const { return pos_; }

    void SkipWhite() {
        while (pos_ < data_.size()) {
            if (IsWhite(data_[pos_])) {
                ++pos_;
            } else if (data_[pos_] == '%') {
                while (pos_ < data_.size() && data_[pos_] != '\n' && data_[pos_] != '\r') {
                    ++pos_;
                }
            } else {
                break;
            }
        }
    }

    /// Skips white space and takes `word` when it stands there as a whole word.
    bool TakeKeyword(std::string_view word) {
        SkipWhite();
        if (data_.substr(pos_, word.size()) != word) {
            return false;
        }
        const std::size_t after = pos_ + word.size();
        if (after < data_.size() && IsRegular(data_[after])) {
            return false;
        }
        pos_ = after;
        return true;
    }

    void ExpectKeyword(std::string_view word) {
        if (!TakeKeyword(word)) {
            Damaged();
        }
    }

    std::int64_t ReadUnsigned() {
        SkipWhite();
        std::int64_t value = 0;
        if (!TakeDigits(value)) {
            Damaged();
        }
        return value;
    }

    Value ReadValue(int depth = 0) {
        SkipWhite();
        if (pos_ >= data_.size() || depth > MaxDepth) {
            Damaged();
        }
        const std::size_t begin = pos_;
        Value value;
        const char c = data_[pos_];
        if (c == '/') {
            ++pos_;
            while (pos_ < data_.size() && IsRegular(data_[pos_])) {
                ++pos_;
            }
            value.kind = Value::Kind::Name;
        } else if (c == '(') {
            SkipLiteralString();
        } else if (c == '<' && pos_ + 1 < data_.size() && data_[pos_ + 1] == '<') {
            pos_ += 2;
            value.kind = Value::Kind::Dictionary;
            while (true) {
                SkipWhite();
                if (data_.substr(pos_, 2) == ">>") {
                    pos_ += 2;
                    break;
                }
                Value key = ReadValue(depth + 1);
                if (key.kind != Value::Kind::Name) {
                    Damaged();
                }
                value.keys.push_back(key.text.substr(1));
                value.items.push_back(ReadValue(depth + 1));
            }
        } else if (c == '<') {
            ++pos_;
            while (pos_ < data_.size() && data_[pos_] != '>') {
                if (!IsHexDigit(data_[pos_]) && !IsWhite(data_[pos_])) {
                    Damaged();
                }
                ++pos_;
            }
            if (pos_ >= data_.size()) {
                Damaged();
            }
            ++pos_;
        } else if (c == '[') {
            ++pos_;
            value.kind = Value::Kind::Array;
            while (true) {
                SkipWhite();
                if (pos_ < data_.size() && data_[pos_] == ']') {
                    ++pos_;
                    break;
                }
                value.items.push_back(ReadValue(depth + 1));
            }
        } else if (IsDigit(c) || c == '+' || c == '-' || c == '.') {
            ReadNumber(value);
        } else if (IsRegular(c)) {
            while (pos_ < data_.size() && IsRegular(data_[pos_])) {
                ++pos_;
            }
        } else {
            Damaged();
        }
        value.text = data_.substr(begin, pos_ - begin);
        return value;
    }

private:
    bool TakeDigits(std::int64_t& value) {
        const std::size_t begin = pos_;
        while (pos_ < data_.size() && IsDigit(data_[pos_])) {
            ++pos_;
        }
        if (pos_ == begin || pos_ - begin > MaxDigits) {
            return false;
        }
        std::from_chars(data_.data() + begin, data_.data() + pos_, value);
        return true;
    }

    void SkipLiteralString() {
        int open = 0;
        do {
            if (pos_ >= data_.size()) {
                Damaged();
            }
            const char c = data_[pos_++];
            if (c == '\\') {
                ++pos_; // the escaped byte, whatever it is
            } else if (c == '(') {
                ++open;
            } else if (c == ')') {
                --open;
            }
        } while (open > 0);
    }

    // A number, or a reference when an unsigned integer is followed by another and "R".
    void ReadNumber(Value& value) {
        const std::size_t begin = pos_;
        std::int64_t integer = 0;
        if (IsDigit(data_[pos_]) && TakeDigits(integer) && (pos_ >= data_.size() || data_[pos_] != '.')) {
            value.kind = Value::Kind::Integer;
            value.number = integer;
            const std::size_t afterNumber = pos_;
            SkipWhite();
            std::int64_t generation = 0;
            if (pos_ < data_.size() && IsDigit(data_[pos_]) && TakeDigits(generation)) {
                SkipWhite();
                if (pos_ < data_.size() && data_[pos_] == 'R' &&
                    (pos_ + 1 == data_.size() || !IsRegular(data_[pos_ + 1]))) {
                    ++pos_;
                    value.kind = Value::Kind::Reference;
                    value.generation = generation;
                    if (references_) {
                        references_->push_back({begin, pos_, integer, generation});
                    }
                    return;
                }
            }
            pos_ = afterNumber;
            return;
        }
        pos_ = begin;
        if (data_[pos_] == '+' || data_[pos_] == '-') {
            ++pos_;
        }
        const std::size_t digits = pos_;
        while (pos_ < data_.size() && (IsDigit(data_[pos_]) || data_[pos_] == '.')) {
            ++pos_;
        }
        if (pos_ == digits) {
            Damaged();
        }
    }

    std::string_view data_;
    std::size_t pos_;
    std::vector<Reference>* references_;
};

constexpr std::size_t Absent = static_cast<std::size_t>(-1);

struct XrefEntry {
    std::size_t offset = Absent;
    std::int64_t generation = 0;
};

// One object as it stands in its part.
struct Object {
    Value value;
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
    std::size_t tailEnd = 0;           // after "endstream" for a stream, else valueEnd
    std::vector<Reference> references; // in the value, in order
};

// A part: its objects found through its cross-reference table, and its page tree.
class Part {
public:
    explicit Part(std::string_view data) : data_(data) {
        if (data_.substr(0, 5) != "%PDF-") {
            Damaged();
        }
        ReadXref();
        const Object catalog = ReadObject(root_);
        if (catalog.value.kind != Value::Kind::Dictionary) {
            Damaged();
        }
        const Value* type = catalog.value.Find("Type");
        const Value* pages = catalog.value.Find("Pages");
        if (!type || !type->IsName("Catalog") || !pages || pages->kind != Value::Kind::Reference) {
            Damaged();
        }
        pageTree_ = pages->number;
        const Object tree = ReadObject(pageTree_);
        type = tree.value.Find("Type");
        const Value* kids = tree.value.Find("Kids");
        const Value* count = tree.value.Find("Count");
        if (!type || !type->IsName("Pages") || !kids || kids->kind != Value::Kind::Array || !count ||
            count->kind != Value::Kind::Integer ||
            count->number != static_cast<std::int64_t>(kids->items.size())) {
            Damaged();
        }
        // What the tree holds for its pages would be lost to them, or lent to other parts' pages,
        // in the one tree of the whole: such a part is refused rather than joined otherwise.
        for (std::size_t i = 0; i < tree.value.keys.size(); ++i) {
            const std::string_view key = tree.value.keys[i];
            if (key == "Resources" || key == "MediaBox" || key == "CropBox" || key == "Rotate") {
                Damaged();
            }
            if (key != "Type" && key != "Kids" && key != "Count" && key != "Parent") {
                treeEntries_.emplace_back(key, tree.value.items[i].text);
            }
        }
        for (const Value& kid : kids->items) {
            if (kid.kind != Value::Kind::Reference) {
                Damaged();
            }
            // Pages only, straight under the root: a deeper tree would need its inherited entries.
            const Object page = ReadObject(kid.number);
            type = page.value.Find("Type");
            if (!type || !type->IsName("Page")) {
                Damaged();
            }
            pages_.push_back(kid.number);
        }
    }

    std::string_view Data() const { return data_; }
    std::int64_t Root() const { return root_; }
    std::int64_t Info() const { return info_; }
    std::int64_t PageTree() const { return pageTree_; }
    const std::vector<std::int64_t>& Pages() const { return pages_; }
    /// The page tree's entries besides its type, pages and count, as written (Qt's /ProcSet).
    const std::vector<std::pair<std::string_view, std::string_view>>& TreeEntries() const {
        return treeEntries_;
    }

    /// The numbers of its objects in the order they stand in the file.
    std::vector<std::int64_t> ObjectsInFileOrder() const {
        std::vector<std::int64_t> numbers;
        for (std::size_t n = 0; n < xref_.size(); ++n) {
            if (xref_[n].offset != Absent) {
                numbers.push_back(static_cast<std::int64_t>(n));
            }
        }
        std::sort(numbers.begin(), numbers.end(),
                  [&](std::int64_t a, std::int64_t b) { return xref_[a].offset < xref_[b].offset; });
        return numbers;
    }

    /// The bytes before the first object: the header.
    std::string_view Header() const {
        std::size_t first = data_.size();
        for (const XrefEntry& entry : xref_) {
            first = std::min(first, entry.offset);
        }
        return data_.substr(0, first);
    }

    bool Exists(std::int64_t number, std::int64_t generation) const {
        return number >= 0 && static_cast<std::size_t>(number) < xref_.size() &&
               xref_[number].offset != Absent && xref_[number].generation == generation;
    }

    Object ReadObject(std::int64_t number, bool allowStream = true) const {
        if (number < 0 || static_cast<std::size_t>(number) >= xref_.size() ||
            xref_[number].offset == Absent) {
            Damaged();
        }
        // An object starts where its entry says, with its number: read from a blank or a comment
        // before it (offset 0 of the header), the header would be taken for no bytes at all.
        if (!IsDigit(data_[xref_[number].offset])) {
            Damaged();
        }
        Object object;
        Reader reader(data_, xref_[number].offset, &object.references);
        if (reader.ReadUnsigned() != number || reader.ReadUnsigned() != xref_[number].generation) {
            Damaged();
        }
        reader.ExpectKeyword("obj");
        reader.SkipWhite();
        object.valueBegin = reader.Pos();
        object.value = reader.ReadValue();
        object.valueEnd = reader.Pos();
        object.tailEnd = object.valueEnd;
        if (reader.TakeKeyword("stream")) {
            if (!allowStream || object.value.kind != Value::Kind::Dictionary) {
                Damaged();
            }
            std::size_t start = reader.Pos();
            if (data_.substr(start, 2) == "\r\n") {
                start += 2;
            } else if (data_.substr(start, 1) == "\n") {
                start += 1;
            } else {
                Damaged();
            }
            const std::size_t length = StreamLength(object.value);
            if (length > data_.size() - start) {
                Damaged();
            }
            // The data, one end of line at most, and the keyword: a length that is off shows here.
            std::size_t end = start + length;
            if (data_.substr(end, 2) == "\r\n") {
                end += 2;
            } else if (data_.substr(end, 1) == "\n" || data_.substr(end, 1) == "\r") {
                end += 1;
            }
            if (data_.substr(end, 9) != "endstream") {
                Damaged();
            }
            object.tailEnd = end + 9;
            Reader tail(data_, object.tailEnd);
            tail.ExpectKeyword("endobj");
        } else {
            reader.ExpectKeyword("endobj");
        }
        return object;
    }

private:
    void ReadXref() {
        const std::size_t mark = data_.rfind("startxref");
        if (mark == std::string_view::npos) {
            Damaged();
        }
        Reader end(data_, mark + 9);
        const std::int64_t offset = end.ReadUnsigned();
        if (static_cast<std::size_t>(offset) >= data_.size()) {
            Damaged();
        }
        Reader reader(data_, static_cast<std::size_t>(offset));
        reader.ExpectKeyword("xref");
        while (!reader.TakeKeyword("trailer")) {
            const std::int64_t first = reader.ReadUnsigned();
            const std::int64_t count = reader.ReadUnsigned();
            // Every object and entry takes bytes of the file: no file holds more than this many.
            if ((first + count) * MinObjectBytes > static_cast<std::int64_t>(data_.size())) {
                Damaged();
            }
            if (xref_.size() < static_cast<std::size_t>(first + count)) {
                xref_.resize(static_cast<std::size_t>(first + count));
            }
            for (std::int64_t i = 0; i < count; ++i) {
                const std::int64_t at = reader.ReadUnsigned();
                const std::int64_t generation = reader.ReadUnsigned();
                if (reader.TakeKeyword("n")) {
                    if (at >= static_cast<std::int64_t>(data_.size())) {
                        Damaged();
                    }
                    xref_[first + i] = {static_cast<std::size_t>(at), generation};
                } else if (reader.TakeKeyword("f")) {
                    xref_[first + i] = {};
                } else {
                    Damaged();
                }
            }
        }
        const Value trailer = reader.ReadValue();
        if (trailer.kind != Value::Kind::Dictionary || trailer.Find("Prev") || trailer.Find("Encrypt") ||
            trailer.Find("XRefStm")) {
            Damaged();
        }
        const Value* root = trailer.Find("Root");
        if (!root || root->kind != Value::Kind::Reference) {
            Damaged();
        }
        root_ = root->number;
        if (const Value* info = trailer.Find("Info")) {
            if (info->kind != Value::Kind::Reference) {
                Damaged();
            }
            info_ = info->number;
        }
    }

    std::size_t StreamLength(const Value& dictionary) const {
        const Value* length = dictionary.Find("Length");
        if (!length) {
            Damaged();
        }
        std::int64_t bytes = 0;
        if (length->kind == Value::Kind::Integer) {
            bytes = length->number;
        } else if (length->kind == Value::Kind::Reference) {
            const Object object = ReadObject(length->number, false);
            if (object.value.kind != Value::Kind::Integer) {
                Damaged();
            }
            bytes = object.value.number;
        } else {
            Damaged();
        }
        return static_cast<std::size_t>(bytes);
    }

    std::string_view data_;
    std::vector<XrefEntry> xref_; // by object number
    std::int64_t root_ = -1;
    std::int64_t info_ = -1;
    std::int64_t pageTree_ = -1;
    std::vector<std::int64_t> pages_;
    std::vector<std::pair<std::string_view, std::string_view>> treeEntries_;
};

void AppendNumber(std::string& out, std::int64_t number) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, result.ptr);
}

// The joined file as it is written: new object numbers by part and the offset of each object.
class Joiner {
public:
    explicit Joiner(const std::vector<std::string_view>& parts) {
        if (parts.empty()) {
            Damaged();
        }
        std::size_t bytes = 0;
        for (std::string_view part : parts) {
            parts_.emplace_back(part);
            bytes += part.size();
            // The new tree has the first part's entries: a part whose own differ would lose them.
            if (parts_.back().TreeEntries() != parts_.front().TreeEntries()) {
                Damaged();
            }
        }
        // Every part's objects are numbered before any is written: a reference may point forward.
        std::int64_t next = 1;
        numbers_.resize(parts_.size());
        kept_.resize(parts_.size());
        for (std::size_t p = 0; p < parts_.size(); ++p) {
            const Part& part = parts_[p];
            for (std::int64_t n : part.ObjectsInFileOrder()) {
                const bool dropped =
                    n == part.PageTree() || (p > 0 && (n == part.Root() || n == part.Info()));
                if (!dropped) {
                    numbers_[p].resize(std::max<std::size_t>(numbers_[p].size(), n + 1), 0);
                    numbers_[p][n] = next++;
                    kept_[p].push_back(n);
                }
            }
        }
        pageTree_ = next;
        // The whole is a little larger than its parts (longer object numbers, one page tree):
        // room to spare keeps it from being copied once more to grow, and costs no memory until
        // written.
        out_.reserve(bytes + bytes / 8 + 4096);
        out_.append(parts_.front().Header());
        // The first part's page tree lends the new one its other entries (Qt's /ProcSet).
        treeEntries_ = TreeEntries();
    }

    /// Writes the objects of part `p`, in order from the first; after it, its bytes are not read.
    void WritePart(std::size_t p) {
        const Part& part = parts_[p];
        for (std::int64_t n : kept_[p]) {
            const Object object = part.ReadObject(n);
            StartObject(numbers_[p][n]);
            AppendRenumbered(p, object, object.valueBegin, object.valueEnd);
            out_.append(part.Data().substr(object.valueEnd, object.tailEnd - object.valueEnd));
            out_ += "\nendobj\n";
        }
        for (std::int64_t page : part.Pages()) {
            pages_.push_back(NewNumber(p, page, 0));
        }
    }

    std::string Finish() {
        StartObject(pageTree_);
        out_ += "<<\n/Type /Pages\n/Kids \n[\n";
        for (std::int64_t page : pages_) {
            AppendNumber(out_, page);
            out_ += " 0 R\n";
        }
        out_ += "]\n/Count ";
        AppendNumber(out_, static_cast<std::int64_t>(pages_.size()));
        out_ += '\n';
        out_ += treeEntries_;
        out_ += ">>\nendobj\n";

        const std::size_t xref = out_.size();
        out_ += "xref\n0 ";
        AppendNumber(out_, pageTree_ + 1);
        out_ += "\n0000000000 65535 f \n";
        for (std::size_t offset : offsets_) {
            char entry[32];
            const auto result = std::to_chars(entry, entry + sizeof entry, offset);
            const std::size_t digits = static_cast<std::size_t>(result.ptr - entry);
            if (digits > 10) {
                Damaged(); // an offset the table cannot hold: a file over 9 GB
            }
            out_.append(10 - digits, '0');
            out_.append(entry, digits);
            out_ += " 00000 n \n";
        }
        out_ += "trailer\n<<\n/Size ";
        AppendNumber(out_, pageTree_ + 1);
        out_ += '\n';
        if (parts_.front().Info() >= 0) {
            out_ += "/Info ";
            AppendNumber(out_, NewNumber(0, parts_.front().Info(), 0));
            out_ += " 0 R\n";
        }
        out_ += "/Root ";
        AppendNumber(out_, NewNumber(0, parts_.front().Root(), 0));
        out_ += " 0 R\n>>\nstartxref\n";
        AppendNumber(out_, static_cast<std::int64_t>(xref));
        out_ += "\n%%EOF\n";
        return std::move(out_);
    }

private:
    std::int64_t NewNumber(std::size_t p, std::int64_t number, std::int64_t generation) const {
        const Part& part = parts_[p];
        if (!part.Exists(number, generation)) {
            Damaged();
        }
        if (number == part.PageTree()) {
            return pageTree_;
        }
        if (static_cast<std::size_t>(number) >= numbers_[p].size() || numbers_[p][number] == 0) {
            Damaged(); // a later part's catalog or information, which are not copied
        }
        return numbers_[p][number];
    }

    void StartObject(std::int64_t number) {
        if (number != static_cast<std::int64_t>(offsets_.size()) + 1) {
            Damaged();
        }
        offsets_.push_back(out_.size());
        AppendNumber(out_, number);
        out_ += " 0 obj\n";
    }

    // The bytes [begin, end) of `object`'s value with every reference in them renumbered.
    void AppendRenumbered(std::size_t p, const Object& object, std::size_t begin, std::size_t end) {
        const std::string_view data = parts_[p].Data();
        std::size_t at = begin;
        for (const Reference& reference : object.references) {
            if (reference.begin < begin || reference.end > end) {
                continue;
            }
            out_.append(data.substr(at, reference.begin - at));
            AppendNumber(out_, NewNumber(p, reference.number, reference.generation));
            out_ += " 0 R";
            at = reference.end;
        }
        out_.append(data.substr(at, end - at));
    }

    std::string TreeEntries() {
        const Object tree = parts_.front().ReadObject(parts_.front().PageTree());
        std::string entries;
        std::swap(entries, out_);
        const std::string_view data = parts_.front().Data();
        for (std::size_t i = 0; i < tree.value.keys.size(); ++i) {
            const std::string_view key = tree.value.keys[i];
            if (key == "Type" || key == "Kids" || key == "Count" || key == "Parent") {
                continue;
            }
            const Value& value = tree.value.items[i];
            const std::size_t begin = static_cast<std::size_t>(value.text.data() - data.data());
            out_ += '/';
            out_ += key;
            out_ += ' ';
            AppendRenumbered(0, tree, begin, begin + value.text.size());
            out_ += '\n';
        }
        std::swap(entries, out_);
        return entries;
    }

    std::vector<Part> parts_;
    std::vector<std::vector<std::int64_t>> numbers_; // by part and old number; 0 for none
    std::vector<std::vector<std::int64_t>> kept_;    // by part: the objects copied, in file order
    std::int64_t pageTree_ = 0;
    std::string treeEntries_;
    std::vector<std::int64_t> pages_;
    std::vector<std::size_t> offsets_; // of objects 1, 2, ...
    std::string out_;
};

} // namespace

std::string JoinPdf(const std::vector<std::string_view>& parts,
                    const std::function<void(std::size_t part)>& copied) {
    Joiner joiner(parts);
    for (std::size_t p = 0; p < parts.size(); ++p) {
        joiner.WritePart(p);
        if (copied) {
            copied(p);
        }
    }
    return joiner.Finish();
}

} // namespace korvalen
