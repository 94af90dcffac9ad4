/*
 * Measures each column twice, once with its longest texts allowed two lines (the least width) and
 * once with all on one line (the whole width), and shares its inner width among the columns on
 * every resize. The shared widths are set on its own cells through AbstractRow, and the slide rows
 * read them back through columnWidths. The measures are taken again whenever the texts change,
 * since they depend on the current language.
 */
#include "pages/ProjectPageSlidesHeader.h"

#include "pages/EffectNames.h"
#include "pages/InterfaceText.h"
#include "pages/StyleIds.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"
#include "uilib/style/TextBlock.h"

#include <QHBoxLayout>
#include <QFontMetrics>

#include <algorithm>

namespace {

// Room in the number column beside its caption.
constexpr int kThumbnailSpace = 64;
constexpr int kTransitionColumn = 2;
constexpr int kMotionColumn = 3;

int horizontal(const QMargins& margins)
{
    return margins.left() + margins.right();
}

// The widest of the texts in the label's font, with the label's own margins.
int widestText(const CWidgetText* label, const QStringList& texts)
{
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    return horizontal(label->contentsMargins()) + widest;
}

// The least width at which the widest of the texts, wrapped at words, takes two lines at most,
// with the label's own margins.
int twoLines(const CWidgetText* label, const QStringList& texts)
{
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, wrappedTextWidth(text, label->font(), 2));
    return horizontal(label->contentsMargins()) + widest;
}

} // namespace

ProjectPage::SlidesHeader::SlidesHeader(QWidget* parent)
    : CPanel(StyleKind::Panel, parent)
    , AbstractRow(this, QMargins(0, 0, 0, 2))
{
    setBorderWidths(QMargins(0, 0, 0, 1));
    setFixedHeight(37);
    // One caption per column, placed in that column's cell.
    for (int column = 0; column < ColumnCount; ++column) {
        auto* caption = new CWidgetText(StyleKind::SecondaryCaption14, cell(column));
        cell(column)->layout()->addWidget(caption);
        m_captions.append(caption);
    }
    CWidgetText* number = m_captions[0];
    number->setContentsMargins(8, 0, 8, 0);
    number->setAlignment(Qt::AlignCenter);
    ensureHBoxLayout(cell(0))->addSpacing(kThumbnailSpace);
    // Measured once here with empty captions; updateTexts measures again once the captions have
    // their texts.
    m_needs = measureColumns();
    applyStyle();
}

ProjectPage::SlidesHeader::~SlidesHeader() = default;

CWidgetText* ProjectPage::SlidesHeader::captionLabel(int column) const
{
    return m_captions.value(column);
}

void ProjectPage::SlidesHeader::applyStyle()
{
    CPanel::applyStyle();
    // The panel look has no border colour; the line under the captions takes the palette's.
    setBorderColors(ColorSet(currentPalette()->color(ColorRole::Line)));
}

void ProjectPage::SlidesHeader::updateTexts()
{
    m_captions[0]->setText(interfaceText(TextId::NumberHeading).trimmed());
    m_captions[1]->setText(interfaceText(TextId::TimeHeading));
    m_captions[2]->setText(interfaceText(TextId::TransitionHeading));
    m_captions[3]->setText(interfaceText(TextId::MotionHeading));
    m_captions[4]->setText(interfaceText(TextId::CaptionHeading));
    m_needs = measureColumns();
    setColumnWidths(shareWidth(innerWidth()));
}

AbstractRow::ColumnWidths ProjectPage::SlidesHeader::measureColumns() const
{
    const auto captionHint = [this](int column) { return m_captions[column]->sizeHint().width(); };
    // Thumbnail room, one pixel and the width of a three-digit number.
    const int number = kThumbnailSpace + 1 + widestText(m_captions[0], {QStringLiteral("999")});
    const QString forAll = interfaceText(TextId::ForAll);
    // The heading or a time of "999.9" seconds, whichever is wider.
    const int time = std::max(
        captionHint(1), widestText(m_captions[1], {interfaceText(TextId::Seconds).arg(QStringLiteral("999.9"))}));
    const QString clear = interfaceText(TextId::ClearList) + QStringLiteral(" (999)");
    const int style = 26 + widestText(m_captions[4], {interfaceText(TextId::CaptionStyle)});
    // Each pair is (least, whole): the effect names and the for-all texts may take two lines at
    // the least width, one line at the whole.
    const QPair<int, int> contents[ColumnCount] = {
        {std::max(number, 1 + twoLines(m_captions[0], {forAll})),
         std::max(number, 1 + widestText(m_captions[0], {forAll}))},
        {time, time},
        {std::max(captionHint(2), twoLines(m_captions[2], transitionNames())),
         std::max(captionHint(2), widestText(m_captions[2], transitionNames()))},
        {std::max(captionHint(3), twoLines(m_captions[3], motionNames())),
         std::max(captionHint(3), widestText(m_captions[3], motionNames()))},
        {style + twoLines(m_captions[4], {clear}), style + widestText(m_captions[4], {clear})},
    };
    ColumnWidths needs;
    for (int column = 0; column < ColumnCount; ++column) {
        // The cell's layout margins come on top of each content width.
        const int margins = horizontal(cell(column)->layout()->contentsMargins());
        needs.append({margins + contents[column].first, margins + contents[column].second});
    }
    return needs;
}

AbstractRow::ColumnWidths ProjectPage::SlidesHeader::shareWidth(int width) const
{
    QVector<int> shares;
    // Every column first gets its least width; what remains is spare.
    int spare = width;
    for (const auto& need : m_needs) {
        shares.append(need.first);
        spare -= need.first;
    }
    // Room puts the for-all bar's buttons on one line first, then its label, then the effect
    // names; the caption column takes what is left.
    for (int column : {ColumnCount - 1, 0, kTransitionColumn, kMotionColumn}) {
        // Each column grows by its whole minus least, but never past the spare, and never below
        // zero when the row is narrower than the least widths.
        const int grow = std::clamp(m_needs[column].second - m_needs[column].first, 0, std::max(spare, 0));
        shares[column] += grow;
        spare -= grow;
    }
    ColumnWidths widths;
    for (int column = 0; column < ColumnCount - 1; ++column)
        widths.append({shares[column], shares[column]});
    // The caption column gets no fixed share: it keeps its least width and no upper bound, so its
    // growth above only reserves room before the other columns may grow.
    widths.append({m_needs.last().first, QWIDGETSIZE_MAX});
    return widths;
}

int ProjectPage::SlidesHeader::innerWidth() const
{
    // The header's width less its layout margins.
    return width() - horizontal(layout()->contentsMargins());
}

void ProjectPage::SlidesHeader::resizeEvent(QResizeEvent* event)
{
    // Before the base tells of the new size: the rows then take these widths.
    setColumnWidths(shareWidth(innerWidth()));
    CPanel::resizeEvent(event);
}

QSize ProjectPage::SlidesHeader::minimumSizeHint() const
{
    // The sum of the columns' least widths plus the layout margins.
    int least = horizontal(layout()->contentsMargins());
    for (const auto& need : m_needs)
        least += need.first;
    return QSize(least, CPanel::minimumSizeHint().height());
}

QSize ProjectPage::SlidesHeader::sizeHint() const
{
    // As wide as the effect names show on two lines where needed and the for-all buttons on one.
    const auto& caption = m_needs.last();
    // Adds the caption column's growth, so the for-all buttons fit on one line.
    return QSize(minimumSizeHint().width() + caption.second - caption.first, CPanel::sizeHint().height());
}
