#include "ui/export/TablePrinter.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "export/PdfJoiner.h"
#include "grid/Workers.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "model/Progress.h"
#include "ui/dialogs/Text.h"

namespace korvalen {

namespace {

constexpr qreal CellPoints = 8;
constexpr qreal TitlePoints = 12;
// The widest share of the page the name column may take; a longer name is cut with an ellipsis.
constexpr qreal NameShare = 0.4;

// The columns every page repeats: "№" and "Команда".
constexpr int RepeatedCols = 2;

const QColor Red(255, 0, 0);
const QColor Navy(0, 0, 128);
const QColor HeaderFill(232, 232, 232);

// Lets the caches be searched with a string_view, so that a lookup allocates nothing.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

struct Range {
    int from = 0; // first index
    int to = 0;   // one past the last
};

// How one table falls onto pages: its column widths, the bands of team rows that fit under the
// header row, and the groups of result columns that fit beside the repeated columns.
struct TablePlan {
    const StringGrid* grid = nullptr;
    QString title;
    QColor titleColor;
    std::vector<qreal> widths;
    std::vector<Range> rowBands;
    std::vector<Range> colGroups;
    int Pages() const { return static_cast<int>(rowBands.size() * colGroups.size()); }
};

// Everything measured once per device: fonts, metrics and the page's paint area.
class Page {
public:
    explicit Page(QPagedPaintDevice& device)
        : cellFont_(MakeFont(CellPoints, false)), titleFont_(MakeFont(TitlePoints, true)),
          cellMetrics_(cellFont_, &device), titleMetrics_(titleFont_, &device) {
        const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
        width_ = paint.width();
        height_ = paint.height();
        padding_ = cellMetrics_.averageCharWidth() * 0.5;
        rowHeight_ = cellMetrics_.height() * 1.3;
        lineWidth_ = std::max<qreal>(1, device.logicalDpiX() / 200.0);
    }

    const QFont& CellFont() const { return cellFont_; }
    const QFont& TitleFont() const { return titleFont_; }
    const QFontMetricsF& CellMetrics() const { return cellMetrics_; }
    qreal Width() const { return width_; }
    qreal Height() const { return height_; }
    qreal Padding() const { return padding_; }
    qreal RowHeight() const { return rowHeight_; }
    qreal LineWidth() const { return lineWidth_; }
    /// The height of the title and the line under it, and the gap above the table.
    qreal HeadingHeight() const { return titleMetrics_.height() + cellMetrics_.height() * 1.5; }
    qreal TitleAscent() const { return titleMetrics_.ascent(); }
    qreal TitleHeight() const { return titleMetrics_.height(); }

    /// The width of a Windows-1251 text in the cell font; every distinct text is measured once.
    qreal TextWidth(std::string_view text) {
        auto it = widths_.find(text);
        if (it == widths_.end()) {
            it = widths_.emplace(std::string(text), cellMetrics_.horizontalAdvance(ToQString(text))).first;
        }
        return it->second;
    }

private:
    // A face with every Cyrillic letter, installed with the program's fonts; fontconfig falls back
    // to a similar one where it is missing.
    static QFont MakeFont(qreal points, bool bold) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(points);
        font.setBold(bold);
        return font;
    }

    QFont cellFont_;
    QFont titleFont_;
    QFontMetricsF cellMetrics_;
    QFontMetricsF titleMetrics_;
    qreal width_ = 0;
    qreal height_ = 0;
    qreal padding_ = 0;
    qreal rowHeight_ = 0;
    qreal lineWidth_ = 1;
    std::unordered_map<std::string, qreal, TextHash, std::equal_to<>> widths_;
};

TablePlan PlanTable(Page& page, const StringGrid& grid, QString title, QColor titleColor) {
    TablePlan plan;
    plan.grid = &grid;
    plan.title = std::move(title);
    plan.titleColor = titleColor;

    const int cols = grid.ColCount();
    const int rows = grid.RowCount();
    std::vector<qreal> widest(cols, 0);
    for (int r = 0; r < rows; ++r) {
        grid.ForEachCellInRow(r, [&](int col, std::string_view text) {
            widest[col] = std::max(widest[col], page.TextWidth(text));
        });
    }
    const qreal minimum = page.CellMetrics().averageCharWidth() * 2;
    plan.widths.resize(cols);
    for (int c = 0; c < cols; ++c) {
        plan.widths[c] = std::max(widest[c], minimum) + 2 * page.Padding();
    }
    if (cols > 1) {
        plan.widths[1] = std::min(plan.widths[1], page.Width() * NameShare);
    }

    // Result columns in groups that fit beside the repeated ones; a column wider than the room
    // left gets a page of its own.
    const int repeated = std::min(cols, RepeatedCols);
    qreal room = page.Width();
    for (int c = 0; c < repeated; ++c) {
        room -= plan.widths[c];
    }
    for (int c = repeated; c < cols;) {
        Range group{c, c + 1};
        qreal used = plan.widths[c];
        while (group.to < cols && used + plan.widths[group.to] <= room) {
            used += plan.widths[group.to];
            ++group.to;
        }
        plan.colGroups.push_back(group);
        c = group.to;
    }
    if (plan.colGroups.empty()) {
        plan.colGroups.push_back({cols, cols});
    }

    // Team rows in bands under the heading and the repeated header row.
    const qreal below = page.Height() - page.HeadingHeight() - page.RowHeight();
    const int perPage = std::max(1, static_cast<int>(std::floor(below / page.RowHeight())));
    for (int r = 1; r < rows; r += perPage) {
        plan.rowBands.push_back({r, std::min(rows, r + perPage)});
    }
    if (plan.rowBands.empty()) {
        plan.rowBands.push_back({rows, rows});
    }
    return plan;
}

// The cells that hold text of the rows of one band, collected once for all its pages.
struct BandCells {
    struct Cell {
        int col;
        std::string_view text; // into the grid, which does not change while it is painted
    };
    std::vector<std::vector<Cell>> rows; // header row first, then the band's rows

    BandCells(const StringGrid& grid, Range band) {
        auto collect = [&](int row) {
            auto& cells = rows.emplace_back();
            grid.ForEachCellInRow(row, [&](int col, std::string_view text) { cells.push_back({col, text}); });
        };
        collect(0);
        for (int r = band.from; r < band.to; ++r) {
            collect(r);
        }
    }
};

// A text's glyphs in runs of one font each, their positions relative to the baseline.
struct ShapedText {
    struct Run {
        int font = 0; // in the painter's fonts
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
    };
    std::vector<Run> runs;
};

// Every distinct text is shaped once: a big table repeats its names and numbers on many pages, and
// a thread's parts share their shapes. Only glyphs and positions are kept, each font once: every
// thread's cache holds every text of the header row. For devices of one resolution, in one thread.
class ShapeCache {
public:
    const ShapedText& Shaped(std::string_view text, const QFont& font, QPaintDevice& device) {
        auto it = shaped_.find(text);
        if (it == shaped_.end()) {
            QTextLayout layout(ToQString(text), font, &device);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            layout.endLayout();
            ShapedText shaped;
            for (const QGlyphRun& run : layout.glyphRuns()) {
                ShapedText::Run& kept = shaped.runs.emplace_back();
                kept.font = FontOf(run);
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                kept.glyphs.assign(glyphs.begin(), glyphs.end());
                for (const QPointF& position : positions) {
                    kept.positions.emplace_back(position.x(), position.y() - line.ascent());
                }
                kept.positions.resize(kept.glyphs.size());
            }
            it = shaped_.emplace(std::string(text), std::move(shaped)).first;
        }
        return it->second;
    }

    /// A run of the font and flags of `ShapedText::Run::font`, whose glyphs are set to draw it.
    QGlyphRun& Font(int index) { return fonts_[index]; }

private:
    // The index in fonts_ of the run's font and flags, added when new.
    int FontOf(const QGlyphRun& run) {
        for (std::size_t i = 0; i < fonts_.size(); ++i) {
            if (fonts_[i].rawFont() == run.rawFont() && fonts_[i].flags() == run.flags()) {
                return static_cast<int>(i);
            }
        }
        QGlyphRun& font = fonts_.emplace_back();
        font.setRawFont(run.rawFont());
        font.setFlags(run.flags());
        return static_cast<int>(fonts_.size() - 1);
    }

    std::vector<QGlyphRun> fonts_;
    std::unordered_map<std::string, ShapedText, TextHash, std::equal_to<>> shaped_;
};

// The pages of a document, from the layout of its tables on one kind of page.
struct Layout {
    std::vector<TablePlan> plans;
    int pages = 0;
};

Layout LayOut(Page& page, const ExportDocument& document) {
    Layout layout;
    if (document.crossTable) {
        layout.plans.push_back(
            PlanTable(page, *document.crossTable, QString::fromUtf8(CrossTableTitle()), Red));
    }
    if (document.finalTable) {
        layout.plans.push_back(
            PlanTable(page, *document.finalTable, QString::fromUtf8(FinalTableTitle()), Navy));
    }
    if (document.ownTable) {
        // The note goes with the title: a page has no room below a table that runs on.
        QString title = QString::fromStdString(document.ownTitle);
        if (!document.ownNote.empty()) {
            title += QStringLiteral(" (* — прочитано из историй команд файла таблицы)");
        }
        layout.plans.push_back(PlanTable(page, *document.ownTable, title, Navy));
    }
    for (const TablePlan& plan : layout.plans) {
        layout.pages += plan.Pages();
    }
    return layout;
}

// Paints pages with a painter whose coordinates are the device's pixels from the corner of the
// page's paint rectangle; `device` gives the resolution the texts are shaped at.
class Painter {
public:
    Painter(QPainter& painter, QPaintDevice& device, Page& page, const ExportDocument& document,
            int totalPages, ShapeCache& shapes, std::function<bool()> newPage = {})
        : device_(device), page_(page), painter_(painter), totalPages_(totalPages), shapes_(shapes),
          newPage_(std::move(newPage)) {
        if (!painter_.isActive()) {
            throw AppError(Win1251("Не удалось начать печать"));
        }
        if (!document.fileName.empty()) {
            info_ =
                QStringLiteral("Файл: ") + QString::fromStdString(document.fileName) + QStringLiteral("    ");
        }
        info_ += QStringLiteral("Дата: ") + QString::fromStdString(document.date);
    }

    /// Paints the pages [from, to) of `layout` (counted from 0), numbered as in the whole document,
    /// calling `painted` after each.
    void PaintPages(const Layout& layout, int from, int to, const std::function<void()>& painted = {}) {
        pageNumber_ = from;
        int first = 0; // the plan's first page in the document
        for (const TablePlan& plan : layout.plans) {
            const int groups = static_cast<int>(plan.colGroups.size());
            const int end = std::min(to, first + plan.Pages());
            for (int p = std::max(from, first); p < end;) {
                const int band = (p - first) / groups;
                const BandCells cells(*plan.grid, plan.rowBands[band]);
                for (int group = (p - first) % groups; group < groups && p < end; ++group, ++p) {
                    PaintPage(plan, plan.rowBands[band], plan.colGroups[group], cells);
                    if (painted) {
                        painted();
                    }
                }
            }
            first += plan.Pages();
        }
    }

private:
    void StartPage() {
        if (painted_ > 0 && newPage_ && !newPage_()) {
            throw IoError(101);
        }
        ++painted_;
        ++pageNumber_;
    }

    void PaintHeading(const TablePlan& plan) {
        painter_.setFont(page_.TitleFont());
        painter_.setPen(plan.titleColor);
        painter_.drawText(QPointF(0, page_.TitleAscent()), plan.title);
        painter_.setFont(page_.CellFont());
        painter_.setPen(Qt::black);
        const QFontMetricsF& fm = page_.CellMetrics();
        const qreal baseline = page_.TitleHeight() + fm.ascent();
        painter_.drawText(QPointF(0, baseline), info_);
        const QString number = QStringLiteral("Страница %1 из %2").arg(pageNumber_).arg(totalPages_);
        painter_.drawText(QPointF(page_.Width() - fm.horizontalAdvance(number), baseline), number);
    }

    void PaintPage(const TablePlan& plan, Range band, Range group, const BandCells& cells) {
        StartPage();
        PaintHeading(plan);

        // The x of every column shown, repeated columns first; -1 for a column not on this page.
        const int cols = plan.grid->ColCount();
        x_.assign(cols + 1, -1);
        std::vector<int> shown;
        for (int c = 0; c < std::min(cols, RepeatedCols); ++c) {
            shown.push_back(c);
        }
        for (int c = group.from; c < group.to; ++c) {
            shown.push_back(c);
        }
        qreal x = 0;
        for (int c : shown) {
            x_[c] = x;
            x += plan.widths[c];
        }
        const qreal right = x;
        const qreal top = page_.HeadingHeight();
        const int rowsShown = 1 + band.to - band.from;
        const qreal bottom = top + rowsShown * page_.RowHeight();

        painter_.fillRect(QRectF(0, top, right, page_.RowHeight()), HeaderFill);
        // The rules of the page in one path: a PDF writes each stroke with its own state.
        lines_.clear();
        for (int i = 0; i <= rowsShown; ++i) {
            const qreal y = top + i * page_.RowHeight();
            lines_.append(QLineF(0, y, right, y));
        }
        lines_.append(QLineF(0, top, 0, bottom));
        for (int c : shown) {
            const qreal edge = x_[c] + plan.widths[c];
            lines_.append(QLineF(edge, top, edge, bottom));
        }
        painter_.setPen(QPen(Qt::black, page_.LineWidth()));
        painter_.drawLines(lines_);

        painter_.setFont(page_.CellFont());
        const QFontMetricsF& fm = page_.CellMetrics();
        const qreal ascentOffset = (page_.RowHeight() - fm.height()) / 2 + fm.ascent();
        for (int i = 0; i < rowsShown; ++i) {
            const qreal baseline = top + i * page_.RowHeight() + ascentOffset;
            for (const BandCells::Cell& cell : cells.rows[i]) {
                if (x_[cell.col] < 0) {
                    continue;
                }
                PaintText(plan, cell.col, baseline, cell.text);
            }
        }
        DrawCollected();
    }

    // The cells' glyphs of one font go to the device in one run: a PDF writes every run with its
    // own state and text object, which for a page of short cells costs as much as the glyphs.
    void DrawCollected() {
        for (std::size_t font = 0; font < collected_.size(); ++font) {
            Collected& glyphs = collected_[font];
            if (glyphs.glyphs.empty()) {
                continue;
            }
            QGlyphRun& run = shapes_.Font(static_cast<int>(font));
            run.setRawData(glyphs.glyphs.data(), glyphs.positions.data(),
                           static_cast<int>(glyphs.glyphs.size()));
            painter_.drawGlyphRun(QPointF(0, 0), run);
            glyphs.glyphs.clear();
            glyphs.positions.clear();
        }
    }

    void PaintText(const TablePlan& plan, int col, qreal baseline, std::string_view text) {
        const qreal room = plan.widths[col] - 2 * page_.Padding();
        const QPointF origin(x_[col] + page_.Padding(), baseline);
        if (page_.TextWidth(text) > room) {
            painter_.drawText(origin, page_.CellMetrics().elidedText(ToQString(text), Qt::ElideRight, room));
            return;
        }
        for (const ShapedText::Run& run : shapes_.Shaped(text, page_.CellFont(), device_).runs) {
            if (collected_.size() <= static_cast<std::size_t>(run.font)) {
                collected_.resize(run.font + 1);
            }
            Collected& glyphs = collected_[run.font];
            glyphs.glyphs.insert(glyphs.glyphs.end(), run.glyphs.begin(), run.glyphs.end());
            for (const QPointF& position : run.positions) {
                glyphs.positions.push_back(origin + position);
            }
        }
    }

    // The glyphs of a page's cells in one font, in the order of the cells.
    struct Collected {
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
    };
    std::vector<Collected> collected_; // by font of the shape cache

    QPaintDevice& device_;
    Page& page_;
    QPainter& painter_;
    QString info_;
    int totalPages_ = 0;
    int pageNumber_ = 0; // of the page being painted, counted from 1 in the whole document
    int painted_ = 0;    // pages painted on this device
    std::vector<qreal> x_;
    QList<QLineF> lines_;
    ShapeCache& shapes_;
    std::function<bool()> newPage_;
};

// Paints on a paged device from its first page on.
void PaintOnDevice(QPagedPaintDevice& device, Page& page, const ExportDocument& document,
                   const Layout& layout, int from, int to, ShapeCache& shapes,
                   const std::function<void()>& painted = {}) {
    QPainter painter(&device);
    Painter paint(painter, device, page, document, layout.pages, shapes, [&] { return device.newPage(); });
    paint.PaintPages(layout, from, to, painted);
    painter.end();
}

// Appends what is written to a string: the PDF's bytes go to the caller without a copy.
class StringSink : public QIODevice {
public:
    explicit StringSink(std::string& bytes) : bytes_(bytes) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        bytes_.append(data, static_cast<std::size_t>(size));
        return size;
    }

private:
    std::string& bytes_;
};

// The bytes of a part in one block. The first block is larger than any the C library serves from
// its heaps (glibc: 32 MB), so that it is mapped on its own: only the pages written take memory,
// growing remaps it instead of copying, and giving it back returns its memory to the system at
// once. Grown in heaps instead, the parts of many threads would leave their outgrown copies behind,
// and the parts given back while the whole is joined would still hold their memory.
class PartBytes {
    static constexpr std::size_t FirstPartBlock = std::size_t{64} << 20;

public:
    PartBytes() = default;
    PartBytes(const PartBytes&) = delete;
    PartBytes& operator=(const PartBytes&) = delete;
    ~PartBytes() { std::free(data_); }

    bool Append(const char* bytes, std::size_t size) {
        if (size > capacity_ - size_) {
            const std::size_t capacity = std::max({capacity_ * 2, size_ + size, FirstPartBlock});
            char* grown = static_cast<char*>(std::realloc(data_, capacity));
            if (!grown) {
                return false;
            }
            data_ = grown;
            capacity_ = capacity;
        }
        std::memcpy(data_ + size_, bytes, size);
        size_ += size;
        return true;
    }
    std::string_view View() const { return {data_, size_}; }
    void Release() {
        std::free(data_);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

class PartSink : public QIODevice {
public:
    explicit PartSink(PartBytes& bytes) : bytes_(bytes) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        return bytes_.Append(data, static_cast<std::size_t>(size)) ? size : -1;
    }

private:
    PartBytes& bytes_;
};

void SetUpPdf(QPdfWriter& writer, const ExportDocument& document, const QPageLayout& page = ExportPageLayout()) {
    writer.setPageLayout(page);
    writer.setResolution(TablePages::Dpi);
    writer.setCreator(QStringLiteral("Korvalen"));
    writer.setTitle(document.fileName.empty()
                        ? QStringLiteral("Korvalen")
                        : QStringLiteral("Korvalen: ") + QString::fromStdString(document.fileName));
}

// Fewer pages than this to a part would not pay for the part's own fonts and writer.
constexpr int MinPagesPerPart = 50;
// Parts to a thread: a thread that finishes early takes the next, so that one slowed down (the
// processor is shared) holds up the whole less.
constexpr int PartsPerThread = 4;

// What fonts measure on a page: a thread whose fonts measure otherwise than the layout's would
// paint pages that do not match it.
struct FontCheck {
    QString cellFamily;
    QString titleFamily;
    qreal cellWidth = 0;
    qreal titleWidth = 0;
    qreal rowHeight = 0;
    bool operator==(const FontCheck&) const = default;
};

FontCheck CheckFonts(Page& page, QPagedPaintDevice& device) {
    const QString sample =
        QStringLiteral("Страница 1234567890 из Итоговая турнирная таблица "
                       "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ абвгдеёжзийклмнопрстуфхцчшщъыьэюя "
                       "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz :-!");
    FontCheck check;
    check.cellFamily = QFontInfo(page.CellFont()).family();
    check.titleFamily = QFontInfo(page.TitleFont()).family();
    check.cellWidth = page.CellMetrics().horizontalAdvance(sample);
    check.titleWidth = QFontMetricsF(page.TitleFont(), &device).horizontalAdvance(sample);
    check.rowHeight = page.RowHeight();
    return check;
}

// Counts a page painted for `control` and stops the painting when it is cancelled.
void CountPage(PdfControl* control) {
    if (control && control->onPage) {
        control->onPage(++control->painted, control->total);
    }
}

// A range of pages painted into a PDF file of its own.
struct Part {
    int from = 0;
    int to = 0;
    PartBytes pdf;
};

// The parts a thread takes, in turn with the others, from a shared count.
class Worker {
public:
    Worker(const ExportDocument& document, const QPageLayout& page, const Layout& layout,
           std::vector<Part>& parts, std::atomic<int>& next, std::atomic<bool>& stop, PdfControl* control)
        : document_(document), page_(page), layout_(layout), parts_(parts), next_(next), stop_(stop),
          control_(control) {}

    /// Paints parts until none is left, unless its fonts do not measure as `expected`.
    void Run(const FontCheck& expected) {
        try {
            std::string unused;
            StringSink sink(unused);
            QPdfWriter probe(&sink);
            SetUpPdf(probe, document_, page_);
            Page page(probe);
            if (!(CheckFonts(page, probe) == expected)) {
                fontsDiffer_ = true;
                stop_ = true;
                return;
            }
            ShapeCache shapes;
            for (int i = next_++; i < static_cast<int>(parts_.size()) && !stop_; i = next_++) {
                Part& part = parts_[i];
                PartSink partSink(part.pdf);
                QPdfWriter writer(&partSink);
                SetUpPdf(writer, document_, page_);
                PaintOnDevice(writer, page, document_, layout_, part.from, part.to, shapes,
                              [&] {
                                  CountPage(control_);
                                  if (stop_) {
                                      throw Cancelled(); // another part failed or was cancelled
                                  }
                              });
            }
        } catch (...) {
            error_ = std::current_exception();
            stop_ = true;
        }
    }

    bool FontsDiffer() const { return fontsDiffer_; }
    std::exception_ptr Error() const { return error_; }

private:
    const ExportDocument& document_;
    const QPageLayout& page_;
    const Layout& layout_;
    std::vector<Part>& parts_;
    std::atomic<int>& next_;
    std::atomic<bool>& stop_;
    PdfControl* control_;
    bool fontsDiffer_ = false;
    std::exception_ptr error_;
};

PdfFile PaintInOne(const ExportDocument& document, const QPageLayout& pageLayout, PdfControl* control) {
    PdfFile file;
    {
        StringSink sink(file.bytes);
        QPdfWriter writer(&sink);
        SetUpPdf(writer, document, pageLayout);
        Page page(writer);
        const Layout layout = LayOut(page, document);
        ShapeCache shapes;
        PaintOnDevice(writer, page, document, layout, 0, layout.pages, shapes, [&] { CountPage(control); });
        file.pages = layout.pages;
    }
    file.parts = 1;
    file.threads = 1;
    return file;
}

} // namespace

QPageLayout ExportPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

struct TablePages::Impl {
    // The layout is measured on a PDF writer that writes nothing: it only lends its resolution.
    std::string unused;
    StringSink sink{unused};
    QPdfWriter writer{&sink};
    std::unique_ptr<Page> page;
    ExportDocument document;
    Layout layout;
    ShapeCache shapes;
};

TablePages::TablePages(const ExportDocument& document, const QPageLayout& layout)
    : impl_(std::make_unique<Impl>()) {
    SetUpPdf(impl_->writer, document);
    impl_->writer.setPageLayout(layout);
    impl_->page = std::make_unique<Page>(impl_->writer);
    impl_->document = document;
    impl_->layout = LayOut(*impl_->page, document);
}

TablePages::~TablePages() = default;

void TablePages::MoveToThread(QThread* thread) {
    impl_->writer.moveToThread(thread);
    impl_->sink.moveToThread(thread);
}

int TablePages::Count() const {
    return impl_->layout.pages;
}

QPageLayout TablePages::PageLayout() const {
    return impl_->writer.pageLayout();
}

QSize TablePages::FullSize() const {
    return impl_->writer.pageLayout().fullRectPixels(Dpi).size();
}

QRect TablePages::PaintRect() const {
    return impl_->writer.pageLayout().paintRectPixels(Dpi);
}

void TablePages::Paint(QPainter& painter, int index) {
    Painter paint(painter, impl_->writer, *impl_->page, impl_->document, impl_->layout.pages, impl_->shapes);
    paint.PaintPages(impl_->layout, index, index + 1);
}

void TablePages::PaintOn(QPagedPaintDevice& device, int from, int to, const std::function<void()>& painted) {
    PaintOnDevice(device, *impl_->page, impl_->document, impl_->layout, from, to, impl_->shapes, painted);
}

int PaintTables(QPagedPaintDevice& device, const ExportDocument& document) {
    Page page(device);
    const Layout layout = LayOut(page, document);
    ShapeCache shapes;
    PaintOnDevice(device, page, document, layout, 0, layout.pages, shapes);
    return layout.pages;
}

int AutomaticPdfParts(int pages) {
    const int threads = PdfThreads();
    if (threads == 1) {
        return 1; // parts would only be joined, never painted at once
    }
    return std::clamp(pages / MinPagesPerPart, 1, threads * PartsPerThread);
}

int PdfThreads() {
    return std::max(1, QThread::idealThreadCount());
}

PdfFile MakePdf(const ExportDocument& document, int parts, PdfControl* control, const QPageLayout& pageLayout) {
    // The layout is made once, on a writer set up as every part's is.
    std::string unused;
    StringSink sink(unused);
    QPdfWriter writer(&sink);
    SetUpPdf(writer, document, pageLayout);
    Page page(writer);
    const Layout layout = LayOut(page, document);
    if (parts <= 0) {
        parts = AutomaticPdfParts(layout.pages);
    }
    parts = std::min(parts, layout.pages);
    if (control) {
        control->total = layout.pages;
    }
    if (parts <= 1) {
        return PaintInOne(document, pageLayout, control);
    }

    std::vector<Part> painted(parts);
    for (int i = 0; i < parts; ++i) {
        painted[i].from = static_cast<int>(static_cast<long long>(layout.pages) * i / parts);
        painted[i].to = static_cast<int>(static_cast<long long>(layout.pages) * (i + 1) / parts);
    }
    const FontCheck expected = CheckFonts(page, writer);
    const int threads = std::min(parts, PdfThreads());
    std::atomic<int> next = 0;
    std::atomic<bool> stop = false;
    std::vector<Worker> workers(threads, Worker(document, pageLayout, layout, painted, next, stop, control));
    int started = 0;
    {
        // The parts are taken from a shared count, so the threads that start paint them all; a
        // thread the system refuses only means fewer of them.
        // The threads are the process's kept ones: a painting thread that ended while others
        // still paint would have its fonts torn down under them on Windows.
        std::vector<KeptThreadJob> running;
        running.reserve(threads);
        for (Worker& worker : workers) {
            try {
                running.push_back(RunOnKeptThread([&] { worker.Run(expected); }));
            } catch (const std::system_error&) {
                break;
            }
        }
        started = static_cast<int>(running.size());
    }
    if (started == 0) {
        return PaintInOne(document, pageLayout, control);
    }
    // A part stopped because another failed says Cancelled: the failure itself is told first.
    std::exception_ptr cancelled;
    for (const Worker& worker : workers) {
        if (!worker.Error()) {
            continue;
        }
        try {
            std::rethrow_exception(worker.Error());
        } catch (const Cancelled&) {
            cancelled = worker.Error();
        }
    }
    if (cancelled) {
        std::rethrow_exception(cancelled);
    }
    for (const Worker& worker : workers) {
        if (worker.FontsDiffer()) {
            // Fonts measure otherwise outside this thread: the whole document is painted here.
            if (control) {
                control->painted = 0;
            }
            return PaintInOne(document, pageLayout, control);
        }
    }
    std::vector<std::string_view> pdfs;
    pdfs.reserve(parts);
    for (const Part& part : painted) {
        pdfs.push_back(part.pdf.View());
    }
    PdfFile file;
    try {
        file.bytes = JoinPdf(pdfs, [&](std::size_t i) { painted[i].pdf.Release(); });
    } catch (const AppError&) {
        // Parts the joiner does not know how to join (a writer of another kind) are no damage to
        // the document: it is painted whole instead, once the parts have let go of their memory.
        pdfs.clear();
        for (Part& part : painted) {
            part.pdf.Release();
        }
        if (control) {
            control->painted = 0;
        }
        return PaintInOne(document, pageLayout, control);
    }
    file.pages = layout.pages;
    file.parts = parts;
    file.threads = started;
    return file;
}

std::string FormatPdf(const ExportDocument& document, int* pages, PdfControl* control) {
    PdfFile file = MakePdf(document, 0, control);
    if (pages) {
        *pages = file.pages;
    }
    return std::move(file.bytes);
}

} // namespace korvalen
