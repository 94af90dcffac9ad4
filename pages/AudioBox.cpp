/*
 * Builds the music panel: a scrolling track list above a footer that holds the add button, the
 * total, and the loop, offset and fade controls. The list shows the preview panel's audio
 * controller only once a project is bound through setProject; without one, every editing call does
 * nothing. Each track row reads its name, length and playing flag from columns 1 to 3 of its model
 * row, and sends play, stop and delete back to the controller. While the list is empty, a centred
 * hint and add button lie over it. updateEmptyState, driven by row-count and drag changes, decides
 * whether those or the footer show. When the footer controls are filled, project values win over
 * application settings.
 */
#include "pages/AudioBox.h"

#include "app/DroppedFiles.h"
#include "app/SettingsProvider.h"
#include "app/audio/AudioFilesController.h"
#include "model/ProjectFile.h"
#include "model/TimeText.h"
#include "pages/AbstractRow.h"
#include "pages/DragIcon.h"
#include "pages/DropIndicator.h"
#include "pages/ElasticSpacer.h"
#include "pages/InterfaceText.h"
#include "pages/PageShell.h"
#include "pages/StyleIds.h"
#include "pages/TimeSelector.h"
#include "pages/VideoPlayerWidget.h"
#include "uilib/controls/CDragDrop.h"
#include "uilib/controls/CListWidget.h"
#include "uilib/controls/CShadowInner.h"
#include "uilib/controls/CWidgetIcon.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/CWidgetTextIcon.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>

namespace {

constexpr int kCornerMetric = 23;
constexpr int kRowHeight = 32;
// One row on a small screen, where the video settings' captions take a second line; two where
// the screen has room, however many tracks there are.
constexpr int kListMinimumHeight = kRowHeight;
constexpr int kListPreferredHeight = 2 * kRowHeight;
// Above, between and below the footer's rows.
constexpr int kFooterGap = 8;
const QString kPlusIcon = QStringLiteral(":/plus.svg");

int cornerRadius()
{
    // The same radius rounds the box's four corners and the footer's two bottom ones.
    return currentPalette()->metric(kCornerMetric);
}

CButton* addAudioButton(QWidget* parent)
{
    return new CButton(StyleKind::AddAudioLink, kPlusIcon, parent);
}

// The data names at least one music file, in folders too.
bool holdsAudio(const QMimeData* data)
{
    return !filesFromMimeData(data, audioFileExtensions()).isEmpty();
}

} // namespace

AudioBox::IsEmptyLayout::IsEmptyLayout(AudioBox* owner, QWidget* list)
    : QVBoxLayout(list)
    , m_owner(owner)
    , m_hint(new CWidgetTextIcon(StyleKind::HintButton, QStringLiteral(":/add-audio.svg"), list))
    , m_addButton(addAudioButton(list))
{
    setContentsMargins(32, 16, 32, 16);
    setSpacing(8);
    // Equal stretches above and below centre the button and the hint vertically within the list.
    addStretch(1);
    addWidget(m_addButton, 0, Qt::AlignHCenter);
    addWidget(m_hint, 0, Qt::AlignHCenter);
    addStretch(1);
    // Clicks and drags on the hint fall through to the list under it.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The button covers part of the list, so it takes drops itself and hands them to the filter
    // below.
    m_addButton->setAcceptDrops(true);
    m_addButton->installEventFilter(this);
    // Opens the same dialog as the footer's add button.
    QObject::connect(m_addButton, &CButton::clicked, owner, [this] { m_owner->addAudioFiles(); });
}

bool AudioBox::IsEmptyLayout::eventFilter(QObject* watched, QEvent* event)
{
    // Events for any other object get the layout's ordinary handling.
    if (watched != m_addButton)
        return QVBoxLayout::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Drags that carry no music files are not filtered and reach the button as usual.
        if (!holdsAudio(drop->mimeData()))
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (event->type() == QEvent::Drop) {
            // Handed on as the list's own dropped signal with a copy action, so the drop takes the
            // same path as one made on the list itself.
            emit m_owner->m_list->dragDrop()->dropped(drop->mimeData(), Qt::CopyAction, 0);
            // Checked again here because the hint was hidden while the drag moved over the button.
            m_owner->updateEmptyState();
        } else {
            // The empty state gives way, as over the list; the next move reaches the list.
            setShown(false);
        }
        return true;
    }
    // Leaving the button brings the hint back, unless tracks or a droppable drag over the list now
    // keep it hidden.
    case QEvent::DragLeave: m_owner->updateEmptyState(); return true;
    default: return false;
    }
}

void AudioBox::IsEmptyLayout::setShown(bool shown)
{
    m_hint->setVisible(shown);
    m_addButton->setVisible(shown);
}

AudioBox::RowWidget::RowWidget(AudioBox* owner, QWidget* parent)
    : CButton(StyleKind::AudioRow, parent, true)
    , m_owner(owner)
    , m_handle(new CWidgetIcon(":/burger.svg", this))
    , m_number(new CWidgetText(StyleKind::SecondaryText13, this))
    , m_name(new CWidgetText(StyleKind::Text13, this))
    , m_duration(new CWidgetText(StyleKind::Text13, this))
    , m_play(new CButton(StyleKind::RowIconButton, QStringLiteral(":/play.svg"), this))
    , m_delete(new CButton(StyleKind::DeleteButton, QStringLiteral(":/trash.svg"), this))
{
    // The list's least and preferred heights are counted in multiples of this height.
    setFixedHeight(kRowHeight);
    QHBoxLayout* box = ensureHBoxLayout(this, QMargins(4, 0, 12, 0), 0);
    box->addWidget(m_handle);
    box->addSpacing(8);
    box->addWidget(m_number);
    box->addSpacing(8);
    box->addWidget(m_name);
    box->addSpacing(8);
    box->addWidget(m_duration);
    box->addSpacing(4);
    box->addWidget(m_play);
    box->addWidget(m_delete);

    // Wide enough for three digits, so numbers up to 999 line up.
    m_number->setFixedWidth(m_number->fontMetrics().horizontalAdvance(QStringLiteral("000")));
    // A file may be named like markup; it shows as written.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setElideMode(Qt::ElideRight);
    // An ignored width lets a long name shrink and elide instead of widening the row.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Fits the widest hh:mm:ss length.
    m_duration->setFixedWidth(m_duration->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")));
    m_duration->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Its checked state mirrors the model's playing flag, set in setModelIndex.
    m_play->setCheckable(true);

    connect(m_play, &CButton::toggled, this, [this](bool checked) { onPlayToggled(checked); });
    connect(m_delete, &CButton::clicked, this, [this] { onDelete(); });
    applyStyle();
}

AudioBox::RowWidget::~RowWidget() = default;

QSize AudioBox::RowWidget::sizeHint() const
{
    // Skips CButton's hint and takes the size from the row's own layout.
    return QWidget::sizeHint();
}

void AudioBox::RowWidget::applyStyle()
{
    m_handle->setIconColor(currentPalette()->color(ColorRole::Shade2));
    CButton::applyStyle();
}

void AudioBox::RowWidget::setModelIndex(const QModelIndex& index)
{
    m_index = index;
    // Shown one-based: model row 0 reads 1. The number is set even when there is no model.
    m_number->setText(QString::number(index.row() + 1));
    // Without a model, the labels get a single space instead of text and the play button is
    // unchecked.
    if (!index.model()) {
        m_name->setText(QStringLiteral(" "));
        m_duration->setText(QStringLiteral(" "));
        m_play->setChecked(false);
        return;
    }
    // Columns 1, 2 and 3 of the same model row hold the name, the length text and whether the
    // track is playing.
    m_name->setText(index.sibling(index.row(), 1).data().toString());
    m_duration->setText(index.sibling(index.row(), 2).data().toString());
    m_play->setChecked(index.sibling(index.row(), 3).data().toBool());
}

void AudioBox::RowWidget::clearModelIndex()
{
    // An empty persistent index makes model() null, so play and delete do nothing after this.
    m_index = QPersistentModelIndex();
}

AudioFilesController* AudioBox::RowWidget::model() const
{
    // Null once the box is gone or the row's index has become invalid, as happens after its track
    // is removed.
    return m_owner && m_index.isValid() ? m_owner->m_model.data() : nullptr;
}

void AudioBox::RowWidget::onPlayToggled(bool checked)
{
    AudioFilesController* tracks = model();
    if (!tracks)
        return;
    // The video preview is stopped before the track's playback is changed.
    if (m_owner->m_preview)
        m_owner->m_preview->stop();
    // Checking asks the controller to toggle this track; unchecking calls the controller's stop.
    if (checked)
        tracks->togglePlay(m_index);
    else
        tracks->stop();
}

void AudioBox::RowWidget::onDelete()
{
    if (AudioFilesController* tracks = model())
        tracks->removeTrack(m_index);
}

AudioBox::AudioBox(VideoPlayerWidget* preview, QWidget* parent)
    : AudioBox(preview, SettingsProvider::instance(), parent)
{
}

// Members are built in declaration order, so the list exists before the empty layout that is
// installed on it, and the footer exists before the controls parented to it.
AudioBox::AudioBox(VideoPlayerWidget* preview, SettingsProvider* settings, QWidget* parent)
    : CPanel(StyleKind::Panel, parent, true)
    , m_preview(preview)
    , m_settings(settings)
    , m_list(new CListWidget(39, this))
    , m_emptyLayout(new IsEmptyLayout(this, m_list))
    , m_footer(new CPanel(StyleKind::FramedPanel, this))
    , m_addButton(addAudioButton(m_footer))
    , m_totalLabel(new CWidgetText(StyleKind::Caption14, m_footer))
    , m_loopButton(new CButton(15, m_footer))
    , m_offsetHint(new CWidgetIcon(":/hint-offset.svg", m_footer))
    , m_offsetLabel(new CWidgetText(StyleKind::Caption14, m_footer))
    , m_offsetSelector(new TimeSelector(StyleKind::Link, m_footer))
    , m_fadeHint(new CWidgetIcon(":/hint-fade.svg", m_footer))
    , m_fadeLabel(new CWidgetText(StyleKind::Caption14, m_footer))
    , m_fadeSelector(new TimeSelector(StyleKind::Link, m_footer))
    , m_dragIcon(new DragIcon(this))
{
    // All four corners are rounded with the palette radius, inside a one-pixel border.
    const int radius = cornerRadius();
    setBorderWidths(QMargins(1, 1, 1, 1));
    setRadius({radius, radius, radius, radius});
    QVBoxLayout* column = ensureVBoxLayout(this, QMargins(), 0);
    column->addWidget(m_list);
    column->addWidget(m_footer);

    // The list and footer are set up before the signals below are connected and before the first
    // updates read their state.
    setUpList();
    setUpFooter();

    if (m_settings) {
        // Settings changes refresh the selectors, but updateAudioSettings prefers the project's
        // values while a project is bound.
        connect(m_settings, &SettingsProvider::audioOffsetChanged, this, [this] { updateAudioSettings(); });
        connect(m_settings, &SettingsProvider::audioFadeChanged, this, [this] { updateAudioSettings(); });
    }
    connect(m_addButton, &CButton::clicked, this, [this] { addAudioFiles(); });
    // Each change of row count refreshes both the empty state and the total.
    connect(m_list, &CListWidget::rowCountChanged, this, [this] {
        updateEmptyState();
        updateTotal();
    });
    connect(m_loopButton, &CButton::toggled, this, [this](bool on) { setLoop(on); });
    connect(m_offsetSelector, &TimeSelector::secValueChanged, this, [this](int sec) { setOffset(sec); });
    connect(m_fadeSelector, &TimeSelector::secValueChanged, this, [this](int sec) { setFade(sec); });

    // The style is applied before the footer's height is taken from its hint.
    applyStyle();
    m_list->setMinimumHeight(kListMinimumHeight);
    // Its rows' captions wrap into its gaps.
    m_footer->setFixedHeight(m_footer->sizeHint().height());
    // With the footer, also while no track shows it: music added takes no room from the preview.
    setMinimumHeight(heightWithList(kListMinimumHeight));
    // The starting state is filled in once layout and limits are set; setProject runs the same
    // updates on each new project.
    updateEmptyState();
    updateTotal();
    updateAudioSettings();
}

AudioBox::~AudioBox() = default;

QSize AudioBox::sizeHint() const
{
    // Width comes from the panel's own hint; height allows two rows, so it is 64 plus the footer
    // and the margins.
    return QSize(CPanel::sizeHint().width(), heightWithList(kListPreferredHeight));
}

int AudioBox::heightWithList(int listHeight) const
{
    const QMargins margins = contentsMargins();
    // The footer's fixed height counts even while the footer is hidden. With zero margins and a
    // footer of 80, a list of 32 gives 112.
    return margins.top() + listHeight + m_footer->height() + margins.bottom();
}

void AudioBox::setUpList()
{
    // The list and its content draw no background of their own, and shadows are drawn on its top
    // and bottom edges.
    m_list->setAutoFillBackground(false);
    m_list->widget()->setAutoFillBackground(false);
    m_list->shadowInner()->setEdgeShadows(Qt::TopEdge | Qt::BottomEdge, 42, 9);

    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // A single row layout with id 0, made the current one.
    m_list->addLayout(0, rows);
    m_list->setCurrentLayoutId(0);
    // Each model row gets a RowWidget, bound to its index when it is made.
    m_list->setDelegateFactory([this](QWidget* parent, const QModelIndex& index) {
        auto* row = new RowWidget(this, parent);
        row->setModelIndex(index);
        return row;
    });

    CDragDrop* dragDrop = m_list->dragDrop();
    // Tracks can be reordered by dragging within the list; files dropped from outside are let in
    // only when holdsAudio finds music among them.
    dragDrop->setLocalMoveEnabled(true);
    dragDrop->setExternalDropEnabled(true);
    dragDrop->setMimeDataFilter(holdsAudio);
    auto* indicator = new DropIndicator(m_list->widget(), 1, false);
    indicator->setHighlight(1.0);
    dragDrop->setDropIndicator(indicator);

    connect(dragDrop, &CDragDrop::dragStarted, m_dragIcon, &DragIcon::showFor);
    connect(dragDrop, &CDragDrop::dragStopped, m_dragIcon, &DragIcon::hideIcon);
    connect(dragDrop, &CDragDrop::dropAllowedChanged, m_dragIcon, &DragIcon::setDropAllowed);
    // While a drag that may drop is over the list, the empty hint hides.
    connect(dragDrop, &CDragDrop::dropAllowedChanged, this, [this] { updateEmptyState(); });
}

void AudioBox::setUpFooter()
{
    const int radius = cornerRadius();
    // Narrower than its hint on a small screen, where its captions wrap.
    m_footer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_footer->setRadius({0, 0, radius, radius});
    m_footer->setMargins(QMargins(1, 0, 1, 1));

    // A row whose captions wrap takes the gaps' room, down to a third: the footer keeps its height.
    QVBoxLayout* rows = ensureVBoxLayout(m_footer, QMargins(8, 0, 8, 0), 0);
    // Each gap is at most 8 pixels and at least 8/3 = 2 under integer division, so the three gaps
    // can give up 18 of their 24 pixels.
    const auto gap = [] { return new ElasticSpacer(kFooterGap / 3, kFooterGap, Qt::Vertical); };
    rows->addItem(gap());
    auto* first = new QHBoxLayout;
    first->setContentsMargins(0, 0, 0, 0);
    first->setSpacing(16);
    // The add button sits at the left and the total at the right.
    first->addWidget(m_addButton);
    first->addStretch();
    first->addWidget(m_totalLabel);
    rows->addLayout(first);
    rows->addItem(gap());

    auto* second = new QHBoxLayout;
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(6);
    second->addWidget(m_loopButton);
    second->addStretch();
    // The loop button sits at the left, then the offset and fade groups, each made of hint icon,
    // caption and selector and separated by stretches.
    for (QWidget* widget : {static_cast<QWidget*>(m_offsetHint), static_cast<QWidget*>(m_offsetLabel),
                            static_cast<QWidget*>(m_offsetSelector)})
        second->addWidget(widget);
    second->addStretch();
    for (QWidget* widget : {static_cast<QWidget*>(m_fadeHint), static_cast<QWidget*>(m_fadeLabel),
                            static_cast<QWidget*>(m_fadeSelector)})
        second->addWidget(widget);
    rows->addLayout(second);
    rows->addItem(gap());

    // Offsets run from -10 to 10 seconds, with finer steps near zero; fades run from 0 to 5
    // seconds.
    m_offsetSelector->setSecPresets({-10, -7, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 7, 10});
    m_fadeSelector->setSecPresets({0, 1, 2, 3, 4, 5});
    // On a narrow screen the captions wrap onto a second line.
    m_offsetLabel->setWrapLines(2);
    m_fadeLabel->setWrapLines(2);
    m_loopButton->setWrapMode(QTextOption::WordWrap);
    // Preferred both ways, so the wrapped loop caption can take more height.
    m_loopButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    for (TimeSelector* selector : {m_offsetSelector, m_fadeSelector}) {
        selector->setPopupEdge(Qt::TopEdge);
        // The selectors keep their width and may grow in height.
        selector->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    }
}

void AudioBox::setProject(ProjectFile* project)
{
    // Binding the same project again does nothing, so the list keeps its rows.
    if (project == m_project)
        return;
    m_project = project;
    // The track list comes from the preview, so a project without a preview still leaves the box
    // without a model.
    m_model = project && m_preview ? m_preview->audioFiles() : nullptr;
    // The model's rows are shown from its root.
    m_list->setModel(m_model, QModelIndex());
    updateEmptyState();
    updateTotal();
    updateAudioSettings();
}

void AudioBox::updateTexts()
{
    m_emptyLayout->hint()->setText(interfaceText(TextId::AudioDropHint));
    // Both add buttons, the one over the empty list and the one in the footer, share one caption.
    for (CButton* button : {m_emptyLayout->addButton(), m_addButton})
        button->setText(interfaceText(TextId::AddAudio));
    m_loopButton->setText(interfaceText(TextId::LoopAudio));
    // The least width is the caption's width when wrapped onto two lines, measured again for each
    // language's text.
    m_loopButton->setMinimumWidth(m_loopButton->wrappedWidth(2));
    m_offsetHint->setToolTip(interfaceText(TextId::AudioOffsetHint));
    m_offsetLabel->setText(interfaceText(TextId::AudioOffset));
    m_offsetSelector->updateText();
    m_fadeHint->setToolTip(interfaceText(TextId::AudioFadeHint));
    m_fadeLabel->setText(interfaceText(TextId::AudioFade));
    m_fadeSelector->updateText();
    // The total's words change with the language too.
    updateTotal();
}

void AudioBox::applyStyle()
{
    CPanel::applyStyle();
    // Hint icons take the palette's Hint colour again after each style change.
    colourHints();
}

void AudioBox::colourHints()
{
    const QColor color = currentPalette()->color(ColorRole::Hint);
    m_offsetHint->setIconColor(color);
    m_fadeHint->setIconColor(color);
}

void AudioBox::addAudioFiles()
{
    // Tracks added without a project would be lost when one is bound.
    if (!m_model)
        return;
    // An empty selection adds nothing.
    const QStringList files = PageShell::chooseAudioFiles();
    if (files.isEmpty())
        return;
    m_model->addFiles(files, -1);
}

void AudioBox::setLoop(bool loop)
{
    if (m_model)
        m_model->setLoop(loop);
}

void AudioBox::setOffset(int seconds)
{
    if (m_model)
        m_model->setOffset(seconds);
}

void AudioBox::setFade(int seconds)
{
    if (m_model)
        m_model->setFade(seconds);
}

void AudioBox::updateAudioSettings()
{
    // A bound project's own values win; the settings are only a fallback.
    if (m_project) {
        m_loopButton->setChecked(m_project->audio_loop);
        // The silent setters fill the selectors without emitting secValueChanged, so the values
        // are not sent back to the model.
        m_offsetSelector->setSecValueSilently(m_project->audio_offset);
        m_fadeSelector->setSecValueSilently(m_project->audio_fade);
        return;
    }
    if (!m_settings)
        return;
    // Without a project the loop button is left as it is; only offset and fade follow the
    // settings.
    m_offsetSelector->setSecValueSilently(m_settings->audioOffset());
    m_fadeSelector->setSecValueSilently(m_settings->audioFade());
}

AudioFilesController* AudioBox::model() const
{
    return m_model;
}

int AudioBox::rowCount() const
{
    // Zero while no project is bound.
    return m_model ? m_model->rowCount() : 0;
}

void AudioBox::updateEmptyState()
{
    const int count = rowCount();
    // The hint shows only with no tracks and no droppable drag over the list; the footer shows
    // only with at least one track.
    m_emptyLayout->setShown(count == 0 && !m_list->dragDrop()->isDropAllowed());
    m_footer->setVisible(count != 0);
}

void AudioBox::updateTotal()
{
    const int count = rowCount();
    const qint64 total = m_model ? m_model->totalDuration() : 0;
    // One track picks the singular word, and 0 or 2 tracks the plural; the total is in
    // milliseconds and is shown as minutes and seconds.
    m_totalLabel->setText(interfaceText(TextId::AudioTotal).arg(QString::number(count),
                                                   interfaceText(count == 1 ? TextId::OneTrack : TextId::Tracks),
                                                   msecsToMinSecText(total)));
}
