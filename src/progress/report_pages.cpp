/*
 * Lays out one student's progress report and draws it page by page on a paged device. The Layout
 * constructor lays out every text once, in fonts made for the device. It then turns the report
 * into a list of Items (paragraphs, table rows, caption blocks) and paginates them into pages of
 * Placed entries, each an item index and a top. drawPage replays one page: the heading, the
 * clipped body with its rules drawn in batches by kind, and the foot with the page count. The
 * Items' draw closures point into Texts owned by the Layout, so drawing needs that Layout alive;
 * draw() builds one Layout per student.
 */
#include "report_pages.h"

#include "fonts.h"
#include "formats.h"
#include "store_error.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <functional>
#include <memory>
#include <vector>

namespace ReportPages {

QPageSize paperSize() {
    // Only the US imperial system gets Letter; the UK imperial and every metric locale get A4.
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                      : QPageSize(QPageSize::A4);
}

// QMarginsF takes left, top, right, bottom, so only the left margin is the wide one.
QMarginsF marginsMillimetres() {
    // A two- or three-hole punch needs about 25 mm clear on the left.
    return QMarginsF(30, 15, 15, 15);
}

namespace {
// The one family of the report, in its sizes.
QFont reportFont(double points, bool bold = false, bool italic = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // The style hint lets the font lookup fall back to some sans serif face where the named family
    // is not installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return withoutLigatures(font);
}

// A text laid out once in a width, wrapped between words (or inside a word too long for a
// line), measured, then drawn wherever it is placed. The font is one made for the device
// already: making it afresh for every text of a report would cost more than laying them out.
class Text {
public:
    // Lines are created until the layout has no text left, each stacked under the last at the
    // running height. Three lines of 12 units each give a height of 36.
    Text(const QString& text, const QFont& font, double width,
         Qt::Alignment alignment = Qt::AlignLeft)
        : m_layout(std::make_unique<QTextLayout>(text, font)) {
        QTextOption option(alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout->setTextOption(option);
        m_layout->beginLayout();
        for (QTextLine line = m_layout->createLine(); line.isValid();
             line = m_layout->createLine()) {
            // A width of zero or less, such as a column narrower than its padding, is raised to 1
            // so every line still gets a positive width.
            line.setLineWidth(qMax(1.0, width));
            line.setPosition(QPointF(0, m_height));
            m_height += line.height();
        }
        m_layout->endLayout();
    }
    double height() const { return m_height; }
    void draw(QPainter& painter, const QPointF& at) const { m_layout->draw(&painter, at); }

private:
    // Held by pointer because QTextLayout cannot be copied or moved; Text objects themselves live
    // behind unique_ptr in Layout::m_texts, so their addresses stay fixed.
    std::unique_ptr<QTextLayout> m_layout;
    double m_height = 0;
};

// A piece of the report's body, placed on a page as a whole.
struct Item {
    // The height of the piece alone; spaceBefore is not part of it.
    double height = 0;
    // Dropped when the item is the first on a page (see paginate).
    double spaceBefore = 0;
    std::function<void(QPainter&, double top)> draw;
    // A row of a table: a page that begins with it begins with this heading row.
    int headingItem = -1;
    // A heading that goes onto the page of what follows it.
    bool keepWithNext = false;
    // The rule under a row of a table, drawn with the page's other rules of its kind at once.
    enum class Rule { None, Strong, Light } ruleBelow = Rule::None;
};

// An item put on a page: its index in m_items and its top in painter coordinates.
struct Placed {
    int item;
    double top;
};

class Layout {
public:
    // The order of steps matters: the fonts are made for the device before any metric is taken,
    // m_gap and m_padding must be set before makeHeading and makeBody use them, the body bounds
    // need m_headingHeight, and paginate needs the items and bounds.
    Layout(const ProgressReport::Student& student, const Heading& heading, QPaintDevice* device,
           const QRectF& content)
        : m_student(student), m_device(device), m_content(content), m_body(reportFont(10), device),
          m_bold(reportFont(10, true), device), m_cell(reportFont(9), device),
          m_cellHeading(reportFont(9, true), device) {
        // The gap between parts is 0.6 of a body line's height; cell padding is 0.6 of the width
        // of an "n" in the body font.
        const double unit = QFontMetricsF(m_body, device).height();
        m_gap = unit * 0.6;
        m_padding = QFontMetricsF(m_body, device).horizontalAdvance(QLatin1Char('n')) * 0.6;
        makeHeading(heading);
        makeBody(heading);
        const QFont foot = reportFont(8.5);
        m_footHeight = QFontMetricsF(foot, device).height();
        // The body runs from one gap under the heading's rule to one gap above the foot.
        m_bodyTop = m_content.top() + m_headingHeight + m_gap;
        m_bodyBottom = m_content.bottom() - m_footHeight - m_gap;
        paginate();
    }

    int pageCount() const { return int(m_pages.size()); }

    // Only the body is clipped; the heading and the foot are drawn outside the save/restore pair.
    void drawPage(QPainter& painter, int page) const {
        drawHeading(painter);
        painter.save();
        // The clip reaches half a gap below the body so the rule at a last row's bottom edge still
        // shows, while an item too tall for any page cannot spill over the foot.
        painter.setClipRect(QRectF(m_content.left(), m_bodyTop, m_content.width(),
                                   m_bodyBottom - m_bodyTop + m_gap / 2));
        // Rules are collected while the items draw, then all light ones are drawn in one call with
        // a grey pen and all strong ones in black, instead of changing the pen for every row.
        QList<QLineF> strong;
        QList<QLineF> light;
        for (const Placed& placed : m_pages[page]) {
            const Item& item = m_items[placed.item];
            item.draw(painter, placed.top);
            const double y = placed.top + item.height;
            if (item.ruleBelow != Item::Rule::None)
                (item.ruleBelow == Item::Rule::Strong ? strong : light)
                    .append(QLineF(m_content.left(), y, m_content.right(), y));
        }
        painter.setPen(QColor(200, 200, 200));
        painter.drawLines(light);
        painter.setPen(Qt::black);
        painter.drawLines(strong);
        // Restoring here also undoes the pen changes and the clip before the foot is drawn.
        painter.restore();
        drawFoot(painter, page);
    }

private:
    // Each Text is owned by m_texts through a unique_ptr, so the returned reference stays valid
    // when the vector grows; Items and heading parts keep pointers to these Texts.
    Text& text(const QString& text, const QFont& font, double width,
               Qt::Alignment alignment = Qt::AlignLeft) {
        // QFont(font, m_device) gives a copy of the font set up for this device's resolution.
        m_texts.push_back(std::make_unique<Text>(text, QFont(font, m_device), width, alignment));
        return *m_texts.back();
    }

    // The title takes the left two thirds and the date sits flush right in the last third of the
    // same row. Below them come the class line, a half gap, the student's name, then the optional
    // note after another half gap. The positions are relative to the content's top-left and are
    // kept, so every page redraws them without laying them out again.
    void makeHeading(const Heading& heading) {
        const double width = m_content.width();
        const QString date = Formats::shortDate(heading.date);
        const Text& dateText = text(date, m_body, width / 3, Qt::AlignRight);
        const Text& title =
            text(QStringLiteral("Progress Report"), reportFont(14, true), width * 2 / 3);
        const Text& className = text(QStringLiteral("Class: ") + heading.className, m_body, width);
        const Text& name = text(m_student.name, reportFont(16, true), width);
        const Text* note = heading.note.isEmpty()
                               ? nullptr
                               : &text(heading.note, reportFont(10, false, true), width);
        double y = 0;
        m_headingParts.append(qMakePair(static_cast<const Text*>(&title), QPointF(0, y)));
        m_headingParts.append(
            qMakePair(static_cast<const Text*>(&dateText), QPointF(width * 2 / 3, y)));
        // The first row is as tall as the taller of title and date.
        y += qMax(title.height(), dateText.height());
        m_headingParts.append(qMakePair(static_cast<const Text*>(&className), QPointF(0, y)));
        y += className.height() + m_gap / 2;
        m_headingParts.append(qMakePair(static_cast<const Text*>(&name), QPointF(0, y)));
        y += name.height();
        if (note) {
            m_headingParts.append(qMakePair(note, QPointF(0, y + m_gap / 2)));
            y += note->height() + m_gap / 2;
        }
        // The heading ends half a gap below its last part, and drawHeading puts its rule on that
        // line.
        m_headingHeight = y + m_gap / 2;
    }

    void drawHeading(QPainter& painter) const {
        for (const auto& [part, at] : m_headingParts)
            part->draw(painter, m_content.topLeft() + at);
        const double y = m_content.top() + m_headingHeight;
        painter.drawLine(QPointF(m_content.left(), y), QPointF(m_content.right(), y));
    }

    void drawFoot(QPainter& painter, int page) const {
        painter.save();
        const QFont foot = reportFont(8.5);
        painter.setFont(foot);
        const QFontMetricsF metrics(foot, m_device);
        const QRectF line(m_content.left(), m_content.bottom() - m_footHeight, m_content.width(),
                          m_footHeight);
        // page is zero-based; the total is this student's own page count.
        const QString number = QStringLiteral("Page %1 of %2").arg(page + 1).arg(m_pages.size());
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, number);
        // The left text gets what the number leaves minus four paddings of space. For example, a
        // width of 500, a number 60 wide and a padding of 3 leave 428 for the elided name.
        const double room = line.width() - metrics.horizontalAdvance(number) - 4 * m_padding;
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(QStringLiteral("Progress report of ") + m_student.name,
                                            Qt::ElideRight, room));
        painter.restore();
    }

    // Returns the new item's index, which table() uses as its rows' headingItem.
    int add(Item item) {
        m_items.push_back(std::move(item));
        return int(m_items.size()) - 1;
    }

    void paragraph(const QString& words, const QFont& font, double spaceBefore,
                   bool keepWithNext = false) {
        const Text& laid = text(words, font, m_content.width());
        const double left = m_content.left();
        add({laid.height(), spaceBefore,
             [&laid, left](QPainter& painter, double top) {
                 laid.draw(painter, {left, top});
             },
             -1, keepWithNext});
    }

    // A table of rows of cells, the widths given as shares of the page; cells of the columns in
    // `right` are set flush right.
    void table(const QList<double>& shares, const QList<bool>& right, const QStringList& headings,
               const QList<QStringList>& rows, double spaceBefore) {
        // Column lefts accumulate from the content's left edge; each share passed in this file
        // sums to 1, so the last column ends at the right edge.
        QList<double> lefts;
        QList<double> widths;
        double x = m_content.left();
        for (double share : shares) {
            lefts.append(x);
            widths.append(m_content.width() * share);
            x += m_content.width() * share;
        }
        const double padding = m_padding;
        // Indexes widths and right by cell position, so no row may have more cells than there are
        // shares. The draw closure copies laid, lefts and padding, because it runs long after
        // table() returns.
        auto rowItem = [&](const QStringList& cells, const QFont& font, Item::Rule rule) {
            QList<const Text*> laid;
            double height = 0;
            for (qsizetype c = 0; c < cells.size(); ++c) {
                // Most marks and comments are empty: nothing to lay out or draw.
                if (cells[c].isEmpty()) {
                    laid.append(nullptr);
                    continue;
                }
                const Text& cell = text(cells[c], font, widths[c] - 2 * padding,
                                        right[c] ? Qt::AlignRight : Qt::AlignLeft);
                laid.append(&cell);
                height = qMax(height, cell.height());
            }
            // A row is its tallest cell plus one padding, split half above and half below. Cells
            // 14 and 28 high with a padding of 3 give 31; a row of empty cells is just the
            // padding.
            height += padding;
            Item item;
            item.height = height;
            item.ruleBelow = rule;
            item.draw = [laid, lefts, padding](QPainter& painter, double top) {
                for (qsizetype c = 0; c < laid.size(); ++c)
                    if (laid[c])
                        laid[c]->draw(painter, {lefts[c] + padding, top + padding / 2});
            };
            return item;
        };
        Item heading = rowItem(headings, m_cellHeading, Item::Rule::Strong);
        heading.spaceBefore = spaceBefore;
        // The heading row never ends a page without its first row, and every data row names it so
        // that paginate repeats it at the top of a continuation page.
        heading.keepWithNext = true;
        const int headingIndex = add(std::move(heading));
        for (const QStringList& cells : rows) {
            Item row = rowItem(cells, m_cell, Item::Rule::Light);
            row.headingItem = headingIndex;
            add(std::move(row));
        }
    }

    void makeBody(const Heading& heading) {
        const ProgressReport::Student& s = m_student;
        // A student with a problem gets only that sentence and none of the tables or totals.
        if (!s.problem.isEmpty()) {
            paragraph(QStringLiteral("No grades can be shown for this student: ") + s.problem,
                      m_body, 0);
            return;
        }
        // The first part after a policy line is set one gap below it; without the line it has no
        // space before.
        double space = 0;
        if (!heading.policyLine.isEmpty()) {
            paragraph(heading.policyLine, m_body, 0);
            space = m_gap;
        }
        if (s.rows.isEmpty()) {
            paragraph(QStringLiteral("No assignments have been entered for this class yet."),
                      m_body, space);
        } else {
            QList<QStringList> rows;
            rows.reserve(s.rows.size());
            for (const ProgressReport::Row& row : s.rows)
                rows.append(
                    {row.description, row.possible, row.score, row.percent, row.mark, row.comment});
            table({0.25, 0.12, 0.1, 0.12, 0.16, 0.25}, {false, true, true, true, false, false},
                  {QStringLiteral("Assignment"), QStringLiteral("Possible"),
                   QStringLiteral("Score"), QStringLiteral("Percent"), QStringLiteral("Mark"),
                   QStringLiteral("Comment")},
                  rows, space);
        }
        if (!s.categories.isEmpty()) {
            // The first category decides for all: a non-empty weight adds the Weight column,
            // otherwise the four-column table is used.
            const bool weighted = !s.categories.constFirst().weight.isEmpty();
            QList<QStringList> rows;
            for (const ProgressReport::CategoryRow& row : s.categories) {
                rows.append(
                    weighted
                        ? QStringList{row.name, row.weight, row.earned, row.possible, row.percent}
                        : QStringList{row.name, row.earned, row.possible, row.percent});
            }
            if (weighted)
                table({0.4, 0.15, 0.15, 0.15, 0.15}, {false, true, true, true, true},
                      {QStringLiteral("Category"), QStringLiteral("Weight"),
                       QStringLiteral("Earned"), QStringLiteral("Possible"),
                       QStringLiteral("Percent")},
                      rows, 2 * m_gap);
            else
                table({0.4, 0.2, 0.2, 0.2}, {false, true, true, true},
                      {QStringLiteral("Category"), QStringLiteral("Earned"),
                       QStringLiteral("Possible"), QStringLiteral("Percent")},
                      rows, 2 * m_gap);
        }
        // One figure is the grade: the policy's, with its letter, where the class has one, else
        // the points percentage. The points percentage is named for what it is.
        const QString grade = heading.policyLine.isEmpty()
                                  ? s.percentage
                                  : QStringList{s.policyGrade, s.letter}.join(u' ').trimmed();
        // With a policy, the grade and letter are joined by one space, and trimming removes the
        // space when either is empty: "87.5" and "B+" give "87.5 B+", while "" and "B" give "B".
        keyValues({{QStringLiteral("Grade"), grade},
                   {QStringLiteral("Total points"), s.total},
                   {QStringLiteral("Total points possible"), s.totalPossible},
                   {QStringLiteral("Points"), s.percentage}},
                  2 * m_gap);
        if (!s.toFinish.isEmpty())
            paragraph(s.toFinish, m_body, m_gap);
        if (!s.reportCard.isEmpty()) {
            QList<QStringList> rows;
            for (const ProgressReport::ReportCardRow& row : s.reportCard)
                rows.append({row.period, row.grade, row.letter, row.note});
            table({0.4, 0.2, 0.2, 0.2}, {false, true, false, false},
                  {QStringLiteral("Report card"), QStringLiteral("Grade %"),
                   QStringLiteral("Letter"), QString()},
                  rows, 2 * m_gap);
        }
        if (!s.gradeProblem.isEmpty())
            paragraph(QStringLiteral("Some grades could not be added up: ") + s.gradeProblem,
                      m_body, m_gap);

        if (s.missing.isEmpty()) {
            // With nothing missing, one bold line stands alone; otherwise the caption is kept with
            // the first bullet.
            paragraph(QStringLiteral("Missing work: none"), m_bold, 2 * m_gap);
        } else {
            paragraph(QStringLiteral("Missing work"), m_bold, 2 * m_gap, true);
            for (const ProgressReport::MissingWork& work : s.missing)
                paragraph(QStringLiteral("\u2022 ") + work.description +
                              (work.marked ? QStringLiteral(" (marked missing)")
                                           : QStringLiteral(" (no grade)")),
                          m_body, 0);
        }
        if (!s.notYetGraded.isEmpty()) {
            paragraph(QStringLiteral("Not yet graded"), m_bold, 2 * m_gap, true);
            for (const QString& description : s.notYetGraded)
                paragraph(QStringLiteral("\u2022 ") + description, m_body, 0);
        }

        if (!s.absenceProblem.isEmpty()) {
            paragraph(QStringLiteral("The absences could not be read: ") + s.absenceProblem, m_body,
                      2 * m_gap);
        } else {
            // The count line is kept with the next item only when a list of dates follows it.
            paragraph(QStringLiteral("Days absent: %1").arg(s.absentDays.size()), m_bold, 2 * m_gap,
                      !s.absentDays.isEmpty());
            if (!s.absentDays.isEmpty())
                paragraph(s.absentDays.join(QStringLiteral(", ")), m_body, 0);
        }
        if (s.attendance)
            attendanceByCode(*s.attendance);
    }

    // Each code's days and the rate over the stretch reported, under the days absent.
    void attendanceByCode(const ProgressReport::AttendanceByCode& attendance) {
        // The caption is kept with what follows, whether that is the problem sentence or the
        // table.
        paragraph(QStringLiteral("Attendance, ") + attendance.stretch, m_bold, 2 * m_gap, true);
        // An unreadable set of codes gives only the sentence, with no table and no rate.
        if (!attendance.problem.isEmpty()) {
            paragraph(QStringLiteral("The attendance codes could not be read: ") +
                          attendance.problem,
                      m_body, 0);
            return;
        }
        QList<QStringList> rows;
        for (const ProgressReport::AttendanceByCode::CodeDays& code : attendance.codes)
            rows.append({code.word, QString::number(code.dates.size()),
                         code.dates.join(QStringLiteral(", "))});
        table({0.3, 0.12, 0.58}, {false, true, false},
              {QStringLiteral("Code"), QStringLiteral("Days"), QStringLiteral("Dates")}, rows,
              m_gap);
        if (!attendance.rate.isEmpty())
            paragraph(QStringLiteral("Attendance rate: ") + attendance.rate, m_body, m_gap);
    }

    // Captions and their figures, two columns, kept on one page.
    void keyValues(const QList<QStringList>& pairs, double spaceBefore) {
        // Captions take 30% of the width in bold with a colon added, and figures take the rest.
        // Every pair is one Item, so a page never splits them. Each entry must hold at least two
        // strings.
        const double captionWidth = m_content.width() * 0.3;
        const double left = m_content.left();
        QList<QPair<const Text*, const Text*>> laid;
        double height = 0;
        QList<double> tops;
        for (const QStringList& pair : pairs) {
            const Text& caption = text(pair[0] + QLatin1Char(':'), m_bold, captionWidth);
            const Text& figure = text(pair[1], m_body, m_content.width() - captionWidth);
            laid.append(
                qMakePair(static_cast<const Text*>(&caption), static_cast<const Text*>(&figure)));
            // Row tops are offsets from the block's top, each row as tall as its taller side.
            tops.append(height);
            height += qMax(caption.height(), figure.height());
        }
        add({height, spaceBefore,
             [laid, tops, left, captionWidth](QPainter& painter, double top) {
                 for (qsizetype i = 0; i < laid.size(); ++i) {
                     laid[i].first->draw(painter, {left, top + tops[i]});
                     laid[i].second->draw(painter, {left + captionWidth, top + tops[i]});
                 }
             },
             -1, false});
    }

    // Items are placed in order onto pages starting with one empty page. A keepWithNext item also
    // needs room for the next item (just that one, not a chain). For example, at y 700 with a
    // bottom of 720, a heading row of 15 with 20 before it plus a 15 row needs 50, so it moves on.
    void paginate() {
        m_pages.append(QList<Placed>());
        double y = m_bodyTop;
        for (int i = 0; i < int(m_items.size()); ++i) {
            const Item& item = m_items[size_t(i)];
            double needed = item.spaceBefore + item.height;
            if (item.keepWithNext && i + 1 < int(m_items.size()))
                needed += m_items[size_t(i) + 1].spaceBefore + m_items[size_t(i) + 1].height;
            // A new page starts only when the current one holds something, so an item taller than
            // the whole body still goes onto an empty page, and drawPage's clip cuts off its
            // overflow.
            if (!m_pages.last().isEmpty() && y + needed > m_bodyBottom) {
                m_pages.append(QList<Placed>());
                y = m_bodyTop;
                // A table row that opens a page first gets its table's heading row placed again,
                // without that heading's spaceBefore.
                if (item.headingItem >= 0) {
                    m_pages.last().append({item.headingItem, y});
                    y += m_items[size_t(item.headingItem)].height;
                }
            }
            // Space before an item is added only between items, never at the top of a page.
            if (!m_pages.last().isEmpty())
                y += item.spaceBefore;
            m_pages.last().append({i, y});
            y += item.height;
        }
    }

    const ProgressReport::Student& m_student;
    QPaintDevice* m_device;
    QRectF m_content;
    QFont m_body;
    QFont m_bold;
    // The tables are set a size smaller, so that their columns hold more.
    QFont m_cell;
    QFont m_cellHeading;
    double m_gap = 0;
    double m_padding = 0;
    double m_headingHeight = 0;
    double m_footHeight = 0;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    // The owner of every Text; m_items' closures and m_headingParts hold raw pointers into it.
    std::vector<std::unique_ptr<Text>> m_texts;
    QList<QPair<const Text*, QPointF>> m_headingParts;
    std::vector<Item> m_items;
    // Each page lists its placed items in drawing order; pagination always leaves at least one
    // page.
    QList<QList<Placed>> m_pages;
};

// The page within the report's margins, in the painter's coordinates, which begin at the
// device's own margins.
QRectF contentRect(const QPagedPaintDevice& device) {
    const QPageLayout layout = device.pageLayout();
    // The full and paintable rects come in device pixels at the logical DPI, and the millimetre
    // margins are scaled by dpi/25.4: at 300 dpi, 30 mm is about 354 px.
    const int dpi = device.logicalDpiX();
    const QRectF full = layout.fullRectPixels(dpi);
    const QRectF paint = layout.paintRectPixels(dpi);
    const QMarginsF margins = marginsMillimetres() * (dpi / 25.4);
    // Intersecting with the paint rect keeps the content where the device can print when its own
    // margins are wider than the report's. The shift moves the origin to the paint rect's corner,
    // where the painter's coordinates begin.
    return full.marginsRemoved(margins).intersected(paint).translated(-paint.topLeft());
}
} // namespace

int draw(const ProgressReport::Student& student, const Heading& heading, QPainter& painter,
         QPagedPaintDevice& device) {
    // A fresh Layout per student keeps only this student's laid-out texts in memory.
    const Layout layout(student, heading, &device, contentRect(device));
    for (int page = 0; page < layout.pageCount(); ++page) {
        // The first page needs no newPage because the caller's painter is already on a fresh page;
        // a false from newPage becomes a StoreError.
        if (page > 0 && !device.newPage())
            throw StoreError(PrinterFailure, QStringLiteral("A new page could not be begun."));
        layout.drawPage(painter, page);
    }
    return layout.pageCount();
}

} // namespace ReportPages
