/*
 * A page listing the project history as rows under a header of column titles, with a footer to
 * open the checked project or clear the history. The history model is wrapped in a sort proxy,
 * sorted by date newest first at start. The list asks a factory for one RowWidget per proxy row,
 * and each row joins m_rowGroup, whose checked button is the project that Open acts on. Rows copy
 * their column widths from the header labels, which updateTexts fixes to their text width.
 * Clicking the date or name heading flips the sort order and moves the arrow. The footer buttons
 * follow the row count and the checked row.
 */
#include "pages/HistoryPage.h"

#include "app/HistoryModel.h"
#include "model/ProjectFile.h"
#include "model/TimeText.h"
#include "pages/AbstractRow.h"
#include "pages/InterfaceText.h"
#include "pages/PageServices.h"
#include "pages/PageShell.h"
#include "pages/StyleIds.h"
#include "platform/FileTime.h"
#include "uilib/controls/CButtonGroup.h"
#include "uilib/controls/CListWidget.h"
#include "uilib/controls/CShadowInner.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QSortFilterProxyModel>

namespace {

// These are the history model columns that the proxy sorts on.
enum Column { DateColumn = 0, NameColumn = 1 };

constexpr int kHeadingMinimum = 120;
constexpr int kActionMinimum = 128;

CWidgetText* cellLabel(QWidget* parent)
{
    return new CWidgetText(StyleKind::Cell15, parent);
}

// Fixed at its size hint's width, at least `minimum` pixels.
void fixToHint(QWidget* widget, int minimum)
{
    // For example, a heading that needs 90 px gets 120, and one that needs 150 gets 150.
    widget->setFixedWidth(qMax(widget->sizeHint().width(), minimum));
}

} // namespace

HistoryPage::Header::Header(QWidget* parent)
    : CWidgetBase(parent)
    , dateHeading(new CButton(StyleKind::SortHeading, this))
    , nameHeading(new CButton(StyleKind::SortHeading, this))
    , resolutionLabel(cellLabel(this))
    , durationLabel(cellLabel(this))
    , sizeLabel(cellLabel(this))
    , actionLabel(cellLabel(this))
{
    // The header uses the same 16 px side margins as the rows, so the fixed-width cells line up.
    QHBoxLayout* box = ensureHBoxLayout(this, QMargins(16, 0, 16, 0), 0);
    box->addWidget(dateHeading);
    // The name heading takes all spare width, matching the row's name label, whose width is
    // Ignored.
    box->addWidget(nameHeading, 1);
    for (QWidget* label : {resolutionLabel, durationLabel, sizeLabel, actionLabel})
        box->addWidget(label);
    setFixedHeight(36);
}

HistoryPage::Header::~Header() = default;

HistoryPage::Footer::Footer(QWidget* parent)
    : CWidgetBase(parent)
    , openButton(new CButton(StyleKind::GreenButton56, QStringLiteral(":/resume-project.svg"), this))
    , clearButton(new CButton(StyleKind::RedButton56, QStringLiteral(":/clear.svg"), this))
{
    QHBoxLayout* box = ensureHBoxLayout(this, QMargins(16, 16, 16, 16), 8);
    box->addWidget(openButton);
    box->addStretch();
    box->addWidget(clearButton);
}

HistoryPage::Footer::~Footer() = default;

HistoryPage::RowWidget::RowWidget(HistoryPage* page, QWidget* parent)
    : CButton(StyleKind::HistoryRow, parent)
    , m_page(page)
    , m_dateLabel(cellLabel(this))
    , m_nameLabel(cellLabel(this))
    , m_resolutionLabel(cellLabel(this))
    , m_durationLabel(cellLabel(this))
    , m_sizeLabel(cellLabel(this))
    , m_actions(new QWidget(this))
    , m_folder(new CButton(StyleKind::RowIconButton, QStringLiteral(":/folder-filled.svg"), m_actions))
    , m_play(new CButton(StyleKind::RowIconButton, QStringLiteral(":/play.svg"), m_actions))
    , m_delete(new CButton(StyleKind::DeleteButton, QStringLiteral(":/trash.svg"), m_actions))
{
    // A file may be named like markup; it shows as written.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setElideMode(Qt::ElideMiddle);
    // An Ignored width lets a long name shrink into the space left by the fixed cells and be
    // elided in the middle.
    m_nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    auto* actionBox = new QHBoxLayout(m_actions);
    actionBox->setContentsMargins(0, 0, 0, 0);
    actionBox->setSpacing(16);
    for (CButton* button : {m_folder, m_play, m_delete})
        actionBox->addWidget(button);

    QHBoxLayout* box = ensureHBoxLayout(this, QMargins(16, 0, 16, 0), 0);
    for (QWidget* cell : {static_cast<QWidget*>(m_dateLabel), static_cast<QWidget*>(m_nameLabel),
                          static_cast<QWidget*>(m_resolutionLabel), static_cast<QWidget*>(m_durationLabel),
                          static_cast<QWidget*>(m_sizeLabel), m_actions})
        box->addWidget(cell);
    setFixedHeight(48);

    // The lambdas read m_fileName at click time, so a row reused for another index acts on its
    // current file.
    connect(m_folder, &CButton::clicked, this, [this] { PageShell::showInFolder(m_fileName); });
    connect(m_play, &CButton::clicked, this, [this] { PageShell::openUrl(m_fileName); });
    connect(m_delete, &CButton::clicked, this, [this] {
        // Delete works only while the row still has its page and that page has a history model.
        if (m_page && m_page->m_history)
            m_page->m_history->removeProject(m_fileName);
    });
}

HistoryPage::RowWidget::~RowWidget() = default;

void HistoryPage::RowWidget::setModelIndex(const QModelIndex& index)
{
    // Each proxy row carries a ProjectFile pointer under UserRole; an index without one clears the
    // row.
    const ProjectFile* project = index.data(Qt::UserRole).value<ProjectFile*>();
    if (!project) {
        clearModelIndex();
        return;
    }
    m_fileName = project->file_name;
    m_resolution = project->resolution;
    // The duration is kept in whole seconds, so 61 500 ms becomes 61 s and is shown as 61 000 ms.
    m_durationSeconds = project->totalDuration() / 1000;
    relayout();
}

void HistoryPage::RowWidget::clearModelIndex()
{
    m_fileName.clear();
    m_resolution = Resolution();
    m_durationSeconds = 0;
    // A pooled row is no longer the choice.
    setChecked(false);
    relayout();
}

void HistoryPage::RowWidget::relayout()
{
    const QFileInfo file(m_fileName);
    // Date and size come from the file on disk. A missing file shows the deleted text in both
    // cells and disables folder and play, while delete stays enabled so the entry can still be
    // removed.
    const bool exists = !m_fileName.isEmpty() && file.exists();
    if (exists) {
        m_dateLabel->setText(FileTime::created(file).toString(QStringLiteral("dd.MM.yyyy")));
        // Bytes are converted to MiB with two decimals, padded to width 5, so 3 670 016 bytes
        // becomes " 3.50 MB".
        m_sizeLabel->setText(QStringLiteral("%1 MB").arg(double(file.size()) / 1048576.0, 5, 'f', 2));
    } else {
        m_dateLabel->setText(interfaceText(TextId::HistoryDeleted));
        m_sizeLabel->setText(interfaceText(TextId::HistoryDeleted));
    }
    m_nameLabel->setText(file.fileName());
    m_resolutionLabel->setText(m_resolution.toString());
    m_durationLabel->setText(msecsToDurationText(m_durationSeconds * 1000));
    m_folder->setEnabled(exists);
    m_play->setEnabled(exists);
    m_delete->setEnabled(true);
    // Widths are copied from the header on each relayout, so rows follow any change made in
    // updateTexts.
    alignColumns();
}

void HistoryPage::RowWidget::alignColumns()
{
    // Without a page there is no header to copy widths from.
    if (!m_page)
        return;
    const Header* header = m_page->m_header;
    m_dateLabel->setFixedWidth(header->dateHeading->width());
    m_resolutionLabel->setFixedWidth(header->resolutionLabel->width());
    m_durationLabel->setFixedWidth(header->durationLabel->width());
    m_sizeLabel->setFixedWidth(header->sizeLabel->width());
    m_actions->setFixedWidth(header->actionLabel->width());
}

bool HistoryPage::RowWidget::event(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a double-click with the left button alone opens the project; the event still goes
        // on to CButton afterwards.
        if (mouse->button() == Qt::LeftButton && mouse->buttons() == Qt::LeftButton && m_page) {
            event->accept();
            emit m_page->openProjectClicked(m_fileName);
        }
    }
    return CButton::event(event);
}

// This uses the history of the current services, which is null when no program provides them.
HistoryPage::HistoryPage(QWidget* parent)
    : HistoryPage(PageServices::current().historyModel(), parent)
{
}

HistoryPage::HistoryPage(HistoryModel* history, QWidget* parent)
    : QWidget(parent)
    , m_history(history)
    , m_header(new Header(this))
    , m_list(new CListWidget(39, this))
    , m_footer(new Footer(this))
    , m_rowGroup(new CButtonGroup(this))
    , m_sortModel(new QSortFilterProxyModel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_list);
    column->addWidget(m_footer);

    m_sortModel->setSourceModel(history);
    // The initial order is date descending, newest first.
    m_sortModel->sort(DateColumn, Qt::DescendingOrder);

    m_list->setUniformRowSizes(true);
    m_list->shadowInner()->setEdgeShadows(Qt::TopEdge | Qt::BottomEdge, 42, 8);
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_list->addLayout(0, rows);
    m_list->setCurrentLayoutId(0);
    m_list->setKeyboardNavigationEnabled(true);
    // Each row is filled from its index and added to m_rowGroup with an empty value; openChecked
    // gets the file from the checked row itself.
    m_list->setDelegateFactory([this](QWidget* parent, const QModelIndex& index) {
        auto* row = new RowWidget(this, parent);
        row->setModelIndex(index);
        m_rowGroup->addButton(row, QVariant());
        return row;
    });
    m_list->setModel(m_sortModel, QModelIndex());

    connect(m_header->dateHeading, &CButton::clicked, this, [this] { sortBy(DateColumn); });
    connect(m_header->nameHeading, &CButton::clicked, this, [this] { sortBy(NameColumn); });
    // The footer buttons are updated whenever rows come or go and whenever a row's check changes.
    connect(m_list, &CListWidget::rowCountChanged, this, &HistoryPage::updateButtons);
    connect(m_rowGroup, &CButtonGroup::toggled, this, &HistoryPage::updateButtons);
    connect(m_footer->clearButton, &CButton::clicked, this, &HistoryPage::clearHistory);
    connect(m_footer->openButton, &CButton::clicked, this, &HistoryPage::openChecked);

    // The arrow and button states are set once here, before any signal fires.
    updateSortIndicators();
    updateButtons();
}

HistoryPage::~HistoryPage() = default;

void HistoryPage::updateTexts()
{
    m_header->dateHeading->setText(interfaceText(TextId::HistoryDate));
    m_header->nameHeading->setText(interfaceText(TextId::HistoryFileName));
    m_header->resolutionLabel->setText(interfaceText(TextId::HistoryResolution));
    m_header->durationLabel->setText(interfaceText(TextId::HistoryDuration));
    m_header->sizeLabel->setText(interfaceText(TextId::HistoryFileSize));
    m_header->actionLabel->setText(interfaceText(TextId::HistoryAction));
    // The date, resolution, duration and size headings are fixed to their text width, at least 120
    // px; the action heading gets at least 128. The rows are then re-laid out to copy these
    // widths.
    for (QWidget* heading : {static_cast<QWidget*>(m_header->dateHeading),
                             static_cast<QWidget*>(m_header->resolutionLabel),
                             static_cast<QWidget*>(m_header->durationLabel),
                             static_cast<QWidget*>(m_header->sizeLabel)})
        fixToHint(heading, kHeadingMinimum);
    fixToHint(m_header->actionLabel, kActionMinimum);
    m_list->relayoutRows();
    m_footer->clearButton->setText(interfaceText(TextId::ClearHistory));
    m_footer->openButton->setText(interfaceText(TextId::OpenProject));
}

void HistoryPage::sortBy(int column)
{
    // Any heading click flips the current order, whichever column it was on. After date
    // descending, clicking name sorts names ascending.
    const Qt::SortOrder order =
        m_sortModel->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortModel->sort(column, order);
    updateSortIndicators();
}

void HistoryPage::updateSortIndicators()
{
    // A zero-size arrow shows nothing, so unsorted headings have no indicator.
    const ArrowSpec none{QSize(0, 0), QMargins(), Qt::DownArrow, 0.0};
    const ArrowSpec arrow = currentPalette()->arrowStyle(
        m_sortModel->sortOrder() == Qt::AscendingOrder ? ArrowKind::SortUp : ArrowKind::SortDown);
    const int sorted = m_sortModel->sortColumn();
    m_header->dateHeading->setArrows(sorted == DateColumn ? arrow : none, none);
    m_header->nameHeading->setArrows(sorted == NameColumn ? arrow : none, none);
    m_header->dateHeading->update();
    m_header->nameHeading->update();
}

void HistoryPage::updateButtons()
{
    m_footer->clearButton->setEnabled(m_sortModel->rowCount() > 0);
    // Open is enabled only while some row is checked.
    m_footer->openButton->setEnabled(m_rowGroup->checkedButton() != nullptr);
}

void HistoryPage::clearHistory()
{
    // The history is cleared only after the shell confirms.
    if (m_history && PageShell::confirmClearHistory())
        m_history->clear();
}

void HistoryPage::openChecked()
{
    // The cast returns null when the checked button is not a RowWidget, and nothing is emitted.
    const auto* row = dynamic_cast<RowWidget*>(m_rowGroup->checkedButton());
    if (row && !row->fileName().isEmpty())
        emit openProjectClicked(row->fileName());
}
