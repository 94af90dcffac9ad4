/*
 * Builds one row of the slide list as a checkable button whose five cells hold the number and
 * thumbnail, the duration, the transition, the motion, and the caption with a delete or show/hide
 * button. The constructor builds the cells, wires the child signals, filters tooltips on four
 * children and then binds the item. Selector edits are written straight into the bound item after
 * a dynamic_cast to the matching slide type, then announced by a signal; other clicks only emit
 * signals. The item is held by a QPointer, and its signal connections are kept in
 * m_itemConnections so that rebinding can drop them. The tooltip is built lazily and cached until
 * setItem or updateTexts invalidates it.
 */
#include "pages/SlideRowWidget.h"

#include "model/ProjectItemColor.h"
#include "model/ProjectItemSimple.h"
#include "model/SlideInterfaces.h"
#include "pages/EffectSelectors.h"
#include "pages/InterfaceText.h"
#include "pages/PageShell.h"
#include "pages/SlideRowThumbnailCache.h"
#include "pages/StyleIds.h"
#include "pages/TimeSelector.h"
#include "platform/FileTime.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/CWindowMenu.h"
#include "uilib/style/CPainterScope.h"
#include "uilib/style/DrawPrimitives.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImageReader>
#include <QLocale>
#include <QToolTip>

#include <cmath>

namespace {

// Duration choices for the time selector, in milliseconds: ten steps from half a second to 20
// seconds. buildCells also enables custom values.
const QList<int> kTimePresets = {500, 1000, 2000, 3000, 4000, 5000, 7000, 10000, 15000, 20000};

// A function-local static, so every row shares one stored function, set to PageShell::showInFolder
// on first use; setShowInFolder assigns through this reference.
SlideRowWidget::ShowInFolder& showInFolderFunction()
{
    static SlideRowWidget::ShowInFolder show = PageShell::showInFolder;
    return show;
}

// Builds one tooltip line: the label text, a colon and the value in bold. The value is
// HTML-escaped because the tooltip is rich text, so a file name containing < or & shows literally.
QString detailLine(int label, const QString& value)
{
    return interfaceText(label) + QStringLiteral(": <b>%1</b>").arg(value.toHtmlEscaped());
}

} // namespace

void SlideRowWidget::setShowInFolder(ShowInFolder show)
{
    // An empty function restores the PageShell default, so the stored function is never empty when
    // the context menu calls it.
    showInFolderFunction() = show ? std::move(show) : ShowInFolder(PageShell::showInFolder);
}

SlideRowWidget::SlideRowWidget(ProjectItem* item, const QString& numberText, bool isTitleSlide, QWidget* parent)
    : CButton(StyleKind::SlideRow, parent)
    , AbstractRow(this, QMargins())
{
    // Checkable, with custom context menus that connectChildren routes to showContextMenu.
    setCheckable(true);
    setTransparentForMouse(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Order matters here. The cells must exist before connectChildren wires them and before
    // m_watched lists them, and setItem comes last so it can push the item's values into the built
    // selectors.
    buildCells(isTitleSlide);
    connectChildren();
    // These are the children whose ToolTip events eventFilter intercepts, so hovering them does
    // not show the row's own tooltip.
    m_watched = {m_thumbnail, m_time, m_transition, m_motion};
    for (QWidget* widget : qAsConst(m_watched))
        widget->installEventFilter(this);
    setItem(item, numberText);
    updateTexts();
}

SlideRowWidget::~SlideRowWidget()
{
    // Cuts the connections from the bound item to this row, the same ones setItem drops when
    // rebinding.
    for (const QMetaObject::Connection& connection : qAsConst(m_itemConnections))
        disconnect(connection);
}

void SlideRowWidget::buildCells(bool isTitleSlide)
{
    m_number = new CWidgetText(StyleKind::SecondaryCaption14, cell(0));
    m_number->setContentsMargins(8, 0, 8, 0);
    m_number->setAlignment(Qt::AlignCenter);
    // Created with the row as parent; adding it to cell 0's layout places it after the number.
    m_thumbnail = new ThumbnailButton(this);
    cell(0)->layout()->addWidget(m_number);
    cell(0)->layout()->addWidget(m_thumbnail);

    m_time = new TimeSelector(StyleKind::RowLink, cell(1));
    m_time->setPresets(kTimePresets);
    m_time->setCustomValueEnabled(true);
    m_time->setApplyToAllEnabled(true);
    m_time->setMinimumPopupWidth(160);
    cell(1)->layout()->addWidget(m_time);

    m_transition = new TransitionSelector(StyleKind::RowLink, isTitleSlide ? 2 : 0, cell(2));
    // The static_cast relies on each cell layout being a QBoxLayout, which the overload with
    // stretch and alignment needs.
    static_cast<QBoxLayout*>(cell(2)->layout())->addWidget(m_transition, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_motion = new MotionSelector(StyleKind::RowLink, cell(3));
    static_cast<QBoxLayout*>(cell(3)->layout())->addWidget(m_motion, 0, Qt::AlignLeft | Qt::AlignVCenter);

    // Cell 4 holds the add-caption button and the caption button in turn, and refreshCaption keeps
    // exactly one of them visible. The delete button follows after 12 px of spacing, with 20 px
    // after it.
    m_addCaption = new CButton(StyleKind::AddCaptionButton, QStringLiteral(":/plus.svg"), cell(4));
    m_addCaption->setCursor(Qt::PointingHandCursor);
    m_caption = new CButton(StyleKind::RowLink, cell(4));
    m_visibilityOrDelete = new CButton(StyleKind::DeleteButton, QStringLiteral(":/trash.svg"), cell(4));
    auto* captionCell = static_cast<QBoxLayout*>(cell(4)->layout());
    captionCell->addWidget(m_addCaption, 0, Qt::AlignLeft);
    captionCell->addWidget(m_caption, 0, Qt::AlignLeft | Qt::AlignVCenter);
    captionCell->addSpacing(12);
    captionCell->addWidget(m_visibilityOrDelete);
    captionCell->addSpacing(20);
}

void SlideRowWidget::connectChildren()
{
    connect(this, &QWidget::customContextMenuRequested, this, &SlideRowWidget::showContextMenu);
    // Each handler checks m_item first. The QPointer is null once the slide has been destroyed, so
    // late clicks do nothing.
    connect(m_thumbnail, &CButton::clicked, this, [this] {
        if (m_item)
            emit previewClicked(m_item);
    });
    connect(m_time, &TimeSelector::msecValueChanged, this, [this](int msec) {
        if (!m_item)
            return;
        // The new duration is written into the item before durationChanged, so receivers read the
        // updated value.
        m_item->setTime_ms(msec);
        emit durationChanged(m_item);
    });
    connect(m_time, &TimeSelector::msecApplyToAll, this, &SlideRowWidget::applyDurationToAllClicked);
    connect(m_transition, &TransitionSelector::transitionChanged, this, [this](TransitionType type) {
        // Only items of the transition type take a transition; for any other item the change is
        // dropped.
        auto* slide = dynamic_cast<ProjectItemTransition*>(m_item.data());
        if (!slide)
            return;
        slide->transition = type;
        emit transitionChanged(slide);
    });
    connect(m_motion, &MotionSelector::motionChanged, this, [this](MotionType motion) {
        auto* slide = dynamic_cast<ProjectItemSimple*>(m_item.data());
        if (!slide)
            return;
        slide->setMotion(motion);
        emit motionChanged(slide);
    });
    // One handler serves both caption buttons, so adding and editing a caption emit the same
    // textClicked.
    const auto captionClicked = [this] {
        if (m_item)
            emit textClicked(m_item);
    };
    connect(m_addCaption, &CButton::clicked, this, captionClicked);
    connect(m_caption, &CButton::clicked, this, captionClicked);
    connect(m_visibilityOrDelete, &CButton::clicked, this, &SlideRowWidget::onVisibilityOrDelete);
}

void SlideRowWidget::setItem(ProjectItem* item, const QString& numberText)
{
    // Connections are rebuilt only when the pointer changes; binding the same item again keeps
    // them and just refreshes the widgets below. A null item leaves the cell widgets with their
    // previous values, clears the thumbnail and gives the last button its delete look.
    if (item != m_item) {
        for (const QMetaObject::Connection& connection : qAsConst(m_itemConnections))
            disconnect(connection);
        m_itemConnections.clear();
        m_item = item;
        if (item) {
            m_itemConnections << connect(item, &ProjectItem::textChanged, this, &SlideRowWidget::refreshCaption)
                              << connect(item, &ProjectItem::visibilityChanged, this,
                                         &SlideRowWidget::refreshVisibilityButton);
        }
    }
    if (m_item) {
        m_number->setText(numberText);
        // If these setters emitted the selectors' change signals, the handlers in connectChildren
        // would write the same values back and emit durationChanged, transitionChanged or
        // motionChanged.
        m_time->setMsecValueSilently(m_item->time_ms());
        if (auto* slide = dynamic_cast<ProjectItemTransition*>(m_item.data()))
            m_transition->setTransitionSilently(TransitionType(slide->transition));
        auto* photo = dynamic_cast<ProjectItemSimple*>(m_item.data());
        if (photo)
            m_motion->setMotionSilently(MotionType(photo->motion()));
        // The motion selector is shown only for ProjectItemSimple items, the only type whose
        // motion the handler sets.
        m_motion->setVisible(photo != nullptr);
        refreshCaption();
    }
    // Also for the same slide: its picture may have turned.
    m_thumbnail->setItem(item);
    refreshVisibilityButton();
    // The cached tooltip depends on the item's type and file, so it is rebuilt on the next hover.
    invalidateToolTip();
}

void SlideRowWidget::updateTexts()
{
    m_time->updateText();
    m_transition->updateTexts();
    m_motion->updateTexts();
    // Re-reads every interface string the row uses. The tooltip is invalidated too, since its
    // labels come from interfaceText.
    m_addCaption->setToolTip(interfaceText(TextId::AddCaption));
    m_caption->setToolTip(interfaceText(TextId::EditCaption));
    refreshVisibilityButton();
    invalidateToolTip();
}

void SlideRowWidget::refreshCaption()
{
    // Newlines become spaces so the caption stays on one link line: "Sea\nDawn" shows as "Sea
    // Dawn". An empty caption, or no item at all, shows the add button instead.
    QString text = m_item ? m_item->text().text : QString();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_caption->setText(text);
    m_caption->setVisible(!text.isEmpty());
    m_addCaption->setVisible(text.isEmpty());
}

void SlideRowWidget::refreshVisibilityButton()
{
    // Items implementing IStarterItem get an eye toggle. Any other item, or no item, gets the
    // trash button.
    auto* starter = dynamic_cast<IStarterItem*>(m_item.data());
    if (!starter) {
        m_visibilityOrDelete->setStyleKind(StyleKind::DeleteButton);
        m_visibilityOrDelete->setIcon(QStringLiteral(":/trash.svg"));
        m_visibilityOrDelete->setToolTip(interfaceText(TextId::DeleteSlide));
        return;
    }
    const bool visible = starter->isVisible();
    m_visibilityOrDelete->setStyleKind(StyleKind::RowIconButton);
    m_visibilityOrDelete->setIcon(visible ? QStringLiteral(":/eye-opened.svg") : QStringLiteral(":/eye-closed.svg"));
    m_visibilityOrDelete->setToolTip(interfaceText(visible ? TextId::HideTitleSlide : TextId::ShowTitleSlide));
}

void SlideRowWidget::onVisibilityOrDelete()
{
    if (!m_item)
        return;
    // A starter item is hidden or shown in place and the icon refreshed at once. Only other items
    // ask the page to delete them, through deleteClicked.
    if (auto* starter = dynamic_cast<IStarterItem*>(m_item.data())) {
        starter->setVisible(!starter->isVisible());
        refreshVisibilityButton();
        return;
    }
    emit deleteClicked(m_item);
}

void SlideRowWidget::invalidateToolTip()
{
    // Clearing the flag makes the next toolTipText call rebuild the text.
    m_toolTipBuilt = false;
    m_toolTip.clear();
}

QString SlideRowWidget::toolTipText()
{
    // Built lazily because buildToolTip reads file details from disk; the result stays cached
    // until invalidateToolTip.
    if (!m_toolTipBuilt) {
        m_toolTip = buildToolTip();
        m_toolTipBuilt = true;
    }
    return m_toolTip;
}

QString SlideRowWidget::buildToolTip() const
{
    // The type checks run in this order. An item matching none of them yields an empty string,
    // which event() turns into hiding the tooltip.
    if (dynamic_cast<IStarterItem*>(m_item.data()))
        return interfaceText(TextId::TitleSlide);
    if (dynamic_cast<ProjectItemColor*>(m_item.data()))
        return interfaceText(TextId::ColorSlide);
    auto* photo = dynamic_cast<ProjectItemSimple*>(m_item.data());
    if (!photo)
        return QString();

    const QFileInfo info(photo->fileName());
    // canRead on this reader decides between the detail lines and the not-found lines.
    QImageReader reader(info.absoluteFilePath());
    const QString name = detailLine(TextId::TipFileName, info.fileName());
    const QString folder = detailLine(TextId::TipLocation, QDir::toNativeSeparators(info.absolutePath()));
    QStringList lines;
    if (reader.canRead()) {
        // Dates and sizes use the fixed ru_RU locale, whatever the system locale is. If the long
        // date text ends in " t", those two characters are cut off.
        const QLocale locale(QStringLiteral("ru_RU"));
        QString created = locale.toString(FileTime::created(info), QLocale::LongFormat);
        if (created.endsWith(QLatin1String(" t")))
            created.chop(2);
        const QSize size = reader.size();
        // The size uses base-1024 units with two decimals, written in the locale's style.
        lines << name << folder << detailLine(TextId::TipCreated, created)
              << detailLine(TextId::TipFileSize,
                            locale.formattedDataSize(info.size(), 2, QLocale::DataSizeTraditionalFormat))
              << detailLine(TextId::TipResolution, QStringLiteral("%1x%2").arg(size.width()).arg(size.height()))
              << interfaceText(TextId::TipFormat) + QStringLiteral(": ")
                     + QString::fromLatin1(reader.format()).toHtmlEscaped();
    } else {
        // A file that cannot be read shows a red not-found notice above its name and folder.
        lines << QStringLiteral("<font color='red'>%1</font>").arg(interfaceText(TextId::TipFileNotFound)) << name
              << folder;
    }
    // white-space:pre keeps the '\n' joins as line breaks inside the rich-text paragraph.
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(lines.join(QLatin1Char('\n')));
}

bool SlideRowWidget::event(QEvent* event)
{
    // Only ToolTip events are handled here; all others go to CButton.
    if (event->type() != QEvent::ToolTip)
        return CButton::event(event);
    const QString text = toolTipText();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, parentWidget());
    // Returning true consumes the event, so CButton's own tooltip handling never runs for the row.
    return true;
}

bool SlideRowWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Only ToolTip events for the four widgets in m_watched are intercepted.
    if (event->type() != QEvent::ToolTip || !m_watched.contains(qobject_cast<QWidget*>(watched)))
        return CButton::eventFilter(watched, event);
    auto* drawn = dynamic_cast<CButtonDraw*>(watched);
    // A child whose text is elided keeps its own tooltip, which can show the full text; returning
    // false lets the event reach it.
    if (drawn && drawn->isTextElided())
        return false;
    // Otherwise any open tooltip is hidden and the event consumed, so the row's tooltip does not
    // show over its children.
    QToolTip::hideText();
    return true;
}

void SlideRowWidget::showContextMenu()
{
    // The menu is offered only for items whose source file exists at this moment.
    auto* file = dynamic_cast<IFileSourceItem*>(m_item.data());
    if (!file || !file->fileExists())
        return;
    auto* menu = new CWindowMenu(Qt::Vertical, this, CWindow::ShadowType(0), false);
    // The menu deletes itself when closed, so nothing has to keep or free it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString path = file->fileName();
    menu->addActionItem(QStringLiteral(":/folder-outline.svg"), interfaceText(TextId::ShowInFolder),
                        [path] { showInFolderFunction()(path); });
    menu->showAtCursor();
}

SlideRowWidget::ThumbnailButton::ThumbnailButton(QWidget* row)
    : CButton(StyleKind::PreviewThumbnail, QStringLiteral(":/preview.svg"), row)
{
    setFixedSize(64, 64);
}

SlideRowWidget::ThumbnailButton::~ThumbnailButton() = default;

void SlideRowWidget::ThumbnailButton::setItem(ProjectItem* item)
{
    m_item = item;
    update();
}

void SlideRowWidget::ThumbnailButton::drawButton(CPainterScope& scope)
{
    // With no item, the plain preview button is drawn.
    if (!m_item)
        return CButton::drawButton(scope);
    const double ratio = scope.scale();
    const QRectF area = snapToDevicePixels(QRectF(contentsRect()), ratio);
    // The thumbnail side is in device pixels: a content width of 64 at scale 1.5 gives 96.
    const int side = int(std::lround(area.width() * ratio));

    QPixmap picture;
    if (auto* photo = dynamic_cast<ProjectItemSimple*>(m_item.data())) {
        picture = ThumbnailCache::instance()->thumbnail(side, photo->fileName(), this);
        // Rotation applies only to a loaded picture with a non-zero angle; FastTransformation
        // skips smoothing.
        if (!picture.isNull() && photo->angle() != 0)
            picture = picture.transformed(QTransform().rotate(photo->angle()), Qt::FastTransformation);
    } else {
        picture = QPixmap::fromImage(m_item->renderImage(side, side, true, true, true));
    }
    // Marks the device-pixel picture so it fills the logical area instead of being drawn at scale
    // times its size.
    picture.setDevicePixelRatio(ratio);

    QPainter* painter = scope.painter();
    painter->save();
    painter->setPen(Qt::NoPen);
    // Moves the brush origin to the area's corner so the picture texture starts there, not at the
    // widget's origin.
    painter->setBrushOrigin(area.topLeft());
    // A grey rounded square is painted first, so it shows around the picture or in its place.
    // CButton then draws its preview look on top.
    painter->setBrush(QColor(101, 101, 101));
    drawRoundedRectInside(painter, area, 4);
    if (!picture.isNull()) {
        painter->setBrush(QBrush(picture));
        drawRoundedRectInside(painter, area, 4);
    }
    painter->restore();
    CButton::drawButton(scope);
}
