/*
 * Builds frameless windows on a CPlatformIntegration, which owns the border, handles native events
 * and performs system moves and resizes. Private holds the window's state and builds a column of
 * an optional title bar above the content, with an optional side panel beside it. The constructor
 * fixes the shadow type and wires the integration. It then either places the window on its
 * parent's screen or restores geometry saved under its object name in the application's settings.
 * showWindow and showNextToRect cancel any fade-out, then size, place and raise the window;
 * fadeOut animates opacity to zero and hides at the end. A shaped window is made translucent when
 * a compositor runs and is masked to its outline when none does, refreshed on style, show, resize
 * and paint.
 */
#include "uilib/controls/CWindow.h"

#include "uilib/controls/CBorder.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/COverlay.h"
#include "uilib/controls/CPlatformIntegration.h"
#include "uilib/controls/CTitleBar.h"
#include "uilib/shell/CApplicaiton.h"
#include "uilib/shell/CSettingsStorage.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CAnimationBase.h"
#include "uilib/style/CPainterScope.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"
#include "uilib/style/DrawPrimitives.h"
#include "uilib/style/GlobRect.h"
#include "uilib/style/WindowRegion.h"

#include <QBoxLayout>
#include <QCursor>
#include <QDataStream>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <optional>

namespace {

// A press must move this far (Manhattan length) before it drags the window.
constexpr int kBodyDragDistance = 4;

// The settings key for a window's geometry: "Main" gives "Main_Geometry".
QString geometryKey(const QString& objectName)
{
    return objectName + QStringLiteral("_Geometry");
}

CSettingsStorage* appSettings()
{
    // Null when the running application is not a CApplicaiton; every caller then skips settings.
    auto* app = dynamic_cast<CApplicaiton*>(QCoreApplication::instance());
    return app ? app->settings() : nullptr;
}

// Runs `work` on the settings outside any group, then reopens the groups that were open.
template <class Work>
void atTopLevel(QSettings* settings, const Work& work)
{
    const QString group = settings->group();
    // Nested groups are closed one by one; group() gave the whole path, which one beginGroup
    // reopens.
    while (!settings->group().isEmpty())
        settings->endGroup();
    work();
    if (!group.isEmpty())
        settings->beginGroup(group);
}

// The window type: a window with a parent belongs to that parent's window and, as a dialog or a
// popup, is transient for it (WM_TRANSIENT_FOR), which window managers keep above it.
Qt::WindowType windowTypeFor(int options, const QWidget* parent)
{
    if (options & CWindow::Popup)
        return Qt::Popup;
    return parent ? Qt::Dialog : Qt::Window;
}

Qt::WindowFlags windowFlagsFor(int options, const QWidget* parent)
{
    // Every window is frameless and without the system shadow; with a title bar, the button hints
    // also choose its buttons through titleBarButtons.
    Qt::WindowFlags flags = windowTypeFor(options, parent) | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    if (options & CWindow::TitleBar) {
        flags |= Qt::WindowCloseButtonHint;
        if (options & CWindow::MinimiseButton)
            flags |= Qt::WindowMinimizeButtonHint;
        if (options & CWindow::MaximiseButton)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

int titleBarButtons(Qt::WindowFlags flags)
{
    // Read back from the window's flags in buildLayouts, so the buttons match the hints set above.
    int bits = 0;
    if (flags & Qt::WindowCloseButtonHint)
        bits |= CTitleBar::Close;
    if (flags & Qt::WindowMinimizeButtonHint)
        bits |= CTitleBar::Minimise;
    if (flags & Qt::WindowMaximizeButtonHint)
        bits |= CTitleBar::Maximise;
    return bits;
}

bool onAnyScreen(const QRect& rect)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Any overlap with any screen counts as on screen; a rectangle on none is taken as saved on a
    // screen that is gone.
    return std::any_of(screens.begin(), screens.end(),
                       [&rect](QScreen* screen) { return screen->geometry().intersects(rect); });
}

// What a QWidget::saveGeometry() block holds; invalid for other bytes.
struct SavedGeometry
{
    explicit SavedGeometry(const QByteArray& bytes)
    {
        QDataStream stream(bytes);
        // The block is written in the Qt 4.0 stream format, so it is read in the same one.
        stream.setVersion(QDataStream::Qt_4_0);
        quint32 magic = 0;
        quint16 majorVersion = 0;
        quint16 minorVersion = 0;
        qint32 screenNumber = 0;
        quint8 maximisedByte = 0;
        // Only the leading fields are read, in the block's order; a block too short leaves the
        // stream in a status other than Ok.
        stream >> magic >> majorVersion >> minorVersion >> frame >> normal >> screenNumber >> maximisedByte;
        maximised = maximisedByte != 0;
        // Valid only with the block's magic value, a clean read and a usable normal rectangle.
        valid = magic == 0x1D9D0CB && stream.status() == QDataStream::Ok && normal.isValid();
    }

    bool valid = false;
    QRect frame;
    QRect normal;
    bool maximised = false;
};

QScreen* screenOrPrimary(QScreen* screen)
{
    return screen ? screen : QGuiApplication::primaryScreen();
}

QRect centredOn(QRect rect, const QPoint& centre)
{
    rect.moveCenter(centre);
    return rect;
}

// The window's outline in logical pixels: the border's shape, else its rounded rectangle.
QPainterPath outlineOf(const CBorder* border, const QRectF& rect)
{
    // A shape function, when set, builds the outline at scale 1 and the path is moved to the
    // rectangle's corner; otherwise the border's margins serve as the four corner radii.
    if (const CBorder::ShapeFunction shape = border->shapeFunction())
        return shape(border, rect.size(), 1.0).translated(rect.topLeft());
    const QMargins radii = border->margins();
    return roundedRectPath(rect, radii.left(), radii.top(), radii.right(), radii.bottom());
}

int oppositeSide(int side)
{
    // Pairs the sides as edgeOfSide maps them: 1 (its default, the top edge) with 8 (bottom), 2
    // (left) with 4 (right); any other side gives 1.
    switch (side) {
    case 1: return 8;
    case 8: return 1;
    case 2: return 4;
    case 4: return 2;
    default: return 1;
    }
}

Qt::Edge edgeOfSide(int side)
{
    switch (side) {
    case 2: return Qt::LeftEdge;
    case 4: return Qt::RightEdge;
    case 8: return Qt::BottomEdge;
    default: return Qt::TopEdge;
    }
}

} // namespace

class CWindow::Private : public QObject
{
public:
    explicit Private(CWindow* window) : QObject(window), owner(window) {}

    CWindow* owner;
    int options = 0;
    ShadowType shadowType = Not_Set;
    CPlatformIntegration* integration = nullptr;
    // Set when the constructor applied saved geometry, so restoreSavedGeometry does not apply it
    // again.
    bool geometryRestored = false;
    // Where moveOntoParentScreen put the window; a window still there does not count as moved.
    QPoint initialPos;
    QPointer<CTitleBar> titleBar;
    QPointer<CWidgetBase> sidePanel;
    QPointer<CWidgetBase> content;
    QPointer<QVBoxLayout> columnLayout;
    // Set by a left press on a movable window, until the system move starts or the button is
    // released.
    std::optional<QPoint> dragStart;
    // Below 0 until the first screen is seen.
    double devicePixelRatio = -1.0;
    bool hovered = false;
    bool blocked = false;
    QPointer<COverlay> overlay;
    // The opacity a shown window fades up to, and gets back after a fade-out.
    double restingOpacity = 1.0;
    QMetaObject::Connection screenConnection;
    QPointer<QScreen> screen;
    QPointer<CAnimationShow> opacityAnimation;
    QPointer<CAnimationGeom> geometryAnimation;
    bool fadingOut = false;
    // The size the current mask was cut for; invalid while there is no mask.
    QSize maskedSize;

    Cpalette* palette() const { return currentPalette(); }

    // Moved only if Qt recorded a move and the position differs from initialPos.
    bool countsAsMoved() const { return owner->testAttribute(Qt::WA_Moved) && owner->pos() != initialPos; }

    bool isShaped() const
    {
        CBorder* border = integration->border();
        // A DWM frame is never shaped; otherwise a shape function or any non-zero radius makes it
        // so.
        return !integration->isDwmFrame() && (border->shapeFunction() || !border->margins().isNull());
    }

    // A shaped window is translucent where a compositor blends it; xcb takes the attribute only
    // before the native window exists.
    void refreshTranslucency()
    {
        const bool translucent = isShaped() && CPlatformIntegration::isCompositingManagerRunning();
        if (owner->testAttribute(Qt::WA_TranslucentBackground) != translucent)
            owner->setAttribute(Qt::WA_TranslucentBackground, translucent);
    }

    // Without a compositor a shaped window is cut to its outline, so its corners show what lies
    // below instead of black.
    void refreshMask()
    {
        const bool cut = isShaped() && !CPlatformIntegration::isCompositingManagerRunning();
        // The mask is cut again only when the size has changed since the last cut.
        if (cut && maskedSize != owner->size()) {
            const QPainterPath outline = outlineOf(integration->border(), owner->rect());
            setRoundedWidgetMask(owner, owner->size(), QPoint(), outline, 0, false, false);
            maskedSize = owner->size();
        } else if (!cut && maskedSize.isValid()) {
            clearWidgetMask(owner);
            maskedSize = QSize();
        }
    }

    void refreshShape()
    {
        refreshTranslucency();
        refreshMask();
    }

    CAnimationShow* opacityAnimator()
    {
        if (!opacityAnimation) {
            opacityAnimation = new CAnimationShow(owner);
            // A finished fade-out hides the window; a finished fade-in leaves fadingOut false and
            // does nothing here.
            connect(opacityAnimation, &CAnimationBase::finished, this, [this] {
                if (fadingOut)
                    endFadeOut();
            });
        }
        return opacityAnimation;
    }

    void endFadeOut()
    {
        fadingOut = false;
        owner->hide();
        // Opacity goes back to the resting value after hiding, so a later show that does not fade
        // is not left invisible.
        owner->setWindowOpacity(restingOpacity);
    }

    // A show stops a fade-out that still runs.
    void cancelFadeOut()
    {
        if (!fadingOut)
            return;
        fadingOut = false;
        if (opacityAnimation)
            opacityAnimation->stop();
        owner->setWindowOpacity(restingOpacity);
    }

    void followScreen(QScreen* next)
    {
        if (!next || next == screen)
            return;
        const bool first = !screen;
        screen = next;
        const double ratio = next->devicePixelRatio();
        // The first screen only records its ratio and emits nothing.
        if (first || devicePixelRatio < 0) {
            devicePixelRatio = ratio;
            return;
        }
        // A move between screens of the same ratio changes nothing.
        if (qFuzzyCompare(ratio, devicePixelRatio))
            return;
        const double old = devicePixelRatio;
        devicePixelRatio = ratio;
        // The new and old ratios are emitted, then the window repaints at the new scale.
        emit owner->devicePixelRatioChanged(ratio, old);
        owner->update();
    }

    void attachScreen()
    {
        // The connection to an earlier native window is dropped before one is made to the current
        // handle, since each WinIdChange calls this again.
        QObject::disconnect(screenConnection);
        QWindow* window = owner->windowHandle();
        if (!window)
            return;
        screenConnection = connect(window, &QWindow::screenChanged, this, &Private::followScreen);
        followScreen(window->screen());
    }

    void setOverlayShown(bool shown)
    {
        if (overlay)
            overlay->setVisible(shown);
    }

    QScreen* lastScreen() const
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        CSettingsStorage* settings = appSettings();
        // Without settings index 0 is used; an index outside the screen list, such as the -1 saved
        // for an unlisted screen, gives the primary screen.
        const int index = settings ? settings->lastScreen() : 0;
        return index >= 0 && index < screens.size() ? screens.at(index) : QGuiApplication::primaryScreen();
    }

    QRect placed(ShowStrategy placement) const
    {
        QRect rect = owner->geometry();
        // The size is raised to at least the minimum size before the rectangle is placed.
        rect.setSize(rect.size().expandedTo(owner->minimumSize()));
        switch (placement) {
        case CenteredOnParent:
            // Centred on the parent's top-level window, or, without a parent, on the last screen's
            // available area.
            if (QWidget* parent = owner->parentWidget())
                return centredOn(rect, parent->window()->geometry().center());
            return centredOn(rect, screenOrPrimary(lastScreen())->availableGeometry().center());
        case CursorPos: rect.moveTopLeft(QCursor::pos()); return rect;
        case CursorScreen:
            // Centred on the screen under the cursor, or on the primary one when there is none.
            return centredOn(rect, screenOrPrimary(QGuiApplication::screenAt(QCursor::pos()))->availableGeometry().center());
        case NoChange: return rect;
        }
        return rect;
    }

    QRect besideAnchor(const QRect& anchor, const QSize& size, int side, int alignment, const QPoint& offset,
                       int margin) const
    {
        // Placed along the anchor's edge for the side, then kept on screen by clampRectToScreen
        // with the margin.
        const QRect rect = placeRectBesideAnchor(anchor, QRect(QPoint(), size), edgeOfSide(side),
                                                 Qt::Alignment(alignment), offset);
        return clampRectToScreen(anchor, rect, 0, margin);
    }

    void buildLayouts()
    {
        // The column holds the title bar above the content; with a side panel, a row holds the
        // panel on the left and the column to its right.
        columnLayout = new QVBoxLayout;
        columnLayout->setSpacing(0);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        QBoxLayout* top = columnLayout;
        if (options & SidePanel) {
            top = new QHBoxLayout;
            top->setSpacing(0);
            sidePanel = new CWidgetBase(owner);
            top->addWidget(sidePanel);
            top->addLayout(columnLayout);
        }
        top->setContentsMargins(0, 0, 0, 0);
        // SetMinAndMaxSize makes the window's minimum and maximum sizes follow the layout's.
        top->setSizeConstraint(QLayout::SetMinAndMaxSize);
        owner->setLayout(top);
        if (options & TitleBar) {
            titleBar = new CTitleBar(owner);
            titleBar->setButtons(titleBarButtons(owner->windowFlags()));
            integration->setTitleBar(titleBar);
            // Every button in the title bar is handed to the integration as a title-bar control.
            const QList<CButton*> buttons = titleBar->findChildren<CButton*>();
            for (CButton* button : buttons)
                integration->addTitleBarControl(button);
            columnLayout->addWidget(titleBar);
        }
        content = new CWidgetBase(owner);
        // Stretch 1: the content takes all the height the title bar leaves.
        columnLayout->addWidget(content, 1);
    }

    void restoreFromSettings(const QString& name)
    {
        owner->setObjectName(name);
        if (!owner->hasSavedGeometry())
            return;
        // The geometry before restoring, put back if the saved one is dropped.
        const QRect kept = owner->geometry();
        const SavedGeometry saved(owner->savedGeometry());
        geometryRestored = restoreFrom(saved);
        // A rectangle saved on a screen that is gone is forgotten.
        if (!geometryRestored || onAnyScreen(saved.frame))
            return;
        if (CSettingsStorage* settings = appSettings())
            atTopLevel(settings, [&] { settings->remove(geometryKey(name)); });
        owner->setGeometry(kept);
        geometryRestored = false;
    }

    // The normal rectangle of a QWidget::saveGeometry() block, moved and shrunk into its screen's
    // available area, and maximised where it was. Not QWidget::restoreGeometry(), which refuses a
    // block saved on a screen of quite another width and keeps a rectangle 20 pixels below the
    // area's top for a title bar that a frameless window does not have.
    bool restoreFrom(const SavedGeometry& saved)
    {
        if (!saved.valid)
            return false;
        owner->setGeometry(clampRectToScreen(saved.normal, saved.normal));
        // A maximised block still sets the normal rectangle first, so leaving the maximised state
        // returns to it.
        if (saved.maximised)
            owner->setWindowState(owner->windowState() | Qt::WindowMaximized);
        return true;
    }

    void moveOntoParentScreen()
    {
        QWidget* parent = owner->parentWidget();
        QWidget* parentWindow = parent ? parent->window() : nullptr;
        // The screen under the centre of the parent's window; no parent or no screen leaves the
        // position to Qt.
        QScreen* screen = parentWindow ? screenAt(parentWindow->geometry().center()) : nullptr;
        if (!screen)
            return;
        // Recorded as initialPos, so the window still counts as unmoved and defaultPlacement may
        // centre it later.
        initialPos = screen->geometry().topLeft();
        owner->move(initialPos);
    }
};

CWindow::CWindow(int options, QWidget* parent, ShadowType shadowType, bool deferStyle, const QString& objectName)
    : CWindow(0, options, parent, shadowType, deferStyle, objectName)
{
}

CWindow::CWindow(int styleKind, int options, QWidget* parent, ShadowType shadowType, bool deferStyle,
                 const QString& objectName)
    : CWidgetBase(parent, windowFlagsFor(options, parent))
    , CDrawable(styleKind)
    , d(new Private(this))
{
    d->options = options;
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    // Closing hides the window without deleting it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    d->shadowType = shadowType;
    // Default asks CSystemTools and falls back to DWM_API; DWM_API then drops to
    // Custom_D2D_Compatible when DWM composition is off.
    if (d->shadowType == Default) {
        CSystemTools* tools = CSystemTools::instance();
        d->shadowType = tools ? tools->defaultShadowType() : DWM_API;
    }
    if (d->shadowType == DWM_API && !CPlatformIntegration::isDwmCompositionEnabled())
        d->shadowType = Custom_D2D_Compatible;

    d->integration = new CPlatformIntegration(this);
    d->integration->setResizable(options & Resizable);
    d->integration->setMovable(options & Movable);
    // Only DWM_API uses the DWM frame, which turns on updateContentMargins and turns off shaping.
    d->integration->setDwmFrame(d->shadowType == DWM_API);
    connect(d->integration, &CPlatformIntegration::moveByUserStarted, this, &CWindow::moveByUserStarted);
    connect(d->integration, &CPlatformIntegration::moveByUserFinished, this, &CWindow::moveByUserFinished);
    connect(d->integration, &CPlatformIntegration::resizeByUserStarted, this, &CWindow::resizeByUserStarted);
    connect(d->integration, &CPlatformIntegration::resizeByUserFinished, this, &CWindow::resizeByUserFinished);

    // Without an object name no geometry can be saved, so the window starts on its parent's
    // screen; with one, saved geometry is tried.
    if (objectName.isEmpty())
        d->moveOntoParentScreen();
    else
        d->restoreFromSettings(objectName);

    d->buildLayouts();
    // With deferStyle the caller must call applyStyle itself.
    if (!deferStyle)
        applyStyle();
    // Each hide drops the anchor offset that showNextToRect set on the border.
    connect(this, &CWidgetBase::hided, d->integration->border(), &CBorder::resetAnchorOffset);
}

CWindow::~CWindow() = default;

QWidget* CWindow::contentWidget() const
{
    return d->content;
}

CTitleBar* CWindow::titleBar() const
{
    return d->titleBar;
}

CWidgetBase* CWindow::sidePanel() const
{
    return d->sidePanel;
}

CBorder* CWindow::border() const
{
    return d->integration->border();
}

CPlatformIntegration* CWindow::platformIntegration() const
{
    return d->integration;
}

int CWindow::options() const
{
    return d->options;
}

CWindow::ShadowType CWindow::shadowType() const
{
    return d->shadowType;
}

bool CWindow::isBlocked() const
{
    return d->blocked;
}

bool CWindow::isInSizeMove() const
{
    return d->integration->isInSizeMove();
}

void CWindow::setTitle(const QString& title)
{
    if (d->titleBar)
        d->titleBar->titleLabel()->setText(title);
}

void CWindow::updateTexts()
{
    if (d->titleBar)
        d->titleBar->updateTexts();
}

void CWindow::applyStyle()
{
    // A window without its own style is styled as kind 0.
    d->palette()->styleWindow(this, hasStyle() ? styleKind() : 0);
    updateContentMargins();
    d->refreshShape();
}

QMargins CWindow::contentMargins(bool maximised, double ratio)
{
    const double m = maximised ? 8.0 : 0.0;
    // At ratio 1 a normal window gets only a 1-pixel bottom margin; maximised at ratio 2 it gets 4
    // on three sides and qRound(0.5 + 8) = 9 at the bottom.
    const int side = qRound(m / ratio);
    return QMargins(side, side, side, qRound(1.0 / ratio + m));
}

void CWindow::updateContentMargins()
{
    // Only windows with a DWM frame and a layout get these margins.
    if (!d->integration->isDwmFrame() || !layout())
        return;
    layout()->setContentsMargins(contentMargins(isMaximized() || isFullScreen(), devicePixelRatioF()));
    update();
}

bool CWindow::hasSavedGeometry() const
{
    CSettingsStorage* settings = appSettings();
    if (objectName().isEmpty() || !settings)
        return false;
    bool found = false;
    // The key is looked for among the top-level keys, where saveGeometrySettings writes it.
    atTopLevel(settings, [&] { found = settings->allKeys().contains(geometryKey(objectName())); });
    return found;
}

QByteArray CWindow::savedGeometry() const
{
    CSettingsStorage* settings = appSettings();
    if (objectName().isEmpty() || !settings)
        return QByteArray();
    QByteArray bytes;
    atTopLevel(settings, [&] { bytes = settings->value(geometryKey(objectName())).toByteArray(); });
    return bytes;
}

void CWindow::restoreSavedGeometry()
{
    // Geometry the constructor restored is not applied twice; a block that cannot be read falls
    // back to default placement, but only for a hidden window.
    if (!d->geometryRestored) {
        if (!d->restoreFrom(SavedGeometry(savedGeometry())) && isHidden())
            defaultPlacement();
    }
    // Every path ends by pulling the window onto its screen.
    keepOnScreen();
}

void CWindow::defaultPlacement()
{
    if (isMaximized())
        return;
    if (!testAttribute(Qt::WA_Resized)) {
        // A window nobody resized takes its minimum size, or its size hint when the minimum is
        // empty.
        adjustSize();
        resize(minimumSize().isEmpty() ? sizeHint() : minimumSize());
    }
    // A window moved away from initialPos stays where it is; otherwise it is centred on its
    // screen's available area.
    if (d->countsAsMoved())
        return;
    QScreen* screen = screenOrPrimary(widgetScreen(this));
    if (screen)
        setGeometry(centredOn(geometry(), screen->availableGeometry().center()));
}

void CWindow::keepOnScreen()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // A rectangle saved on a larger screen, or wider than this one, moves and shrinks into it.
    const QRect rect = geometry();
    const QRect fitted = clampRectToScreen(rect, rect);
    if (fitted != rect)
        setGeometry(fitted);
}

void CWindow::saveGeometrySettings()
{
    CSettingsStorage* settings = appSettings();
    if (!settings)
        return;
    // Geometry is stored only under a name; the last screen only for the application's main
    // window.
    if (!objectName().isEmpty())
        atTopLevel(settings, [&] { settings->setValue(geometryKey(objectName()), saveGeometry()); });
    CSystemTools* tools = CSystemTools::instance();
    if (!tools || tools->mainWindow() != this)
        return;
    // indexOf gives -1 for a screen not in the list; lastScreen then falls back to the primary
    // screen.
    const int index = QGuiApplication::screens().indexOf(screen());
    atTopLevel(settings, [&] { settings->setLastScreen(index); });
}

void CWindow::showWindow(ShowStrategy placement)
{
    d->cancelFadeOut();
    QWidget* parent = parentWidget() ? parentWidget()->window() : nullptr;
    // Centring on a parent needs it on screen, so a minimised or hidden parent is restored and
    // shown first.
    if (placement == CenteredOnParent && parent) {
        if (parent->isMinimized())
            parent->setWindowState(parent->windowState() & ~Qt::WindowMinimized);
        if (parent->isHidden()) {
            parent->show();
            parent->raise();
        }
    }
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (isHidden()) {
        // Shape is refreshed before show(), while the native window may not exist yet.
        d->refreshShape();
        if (!(d->options & Resizable)) {
            // A parentless window with height-for-width gets its native window before it is
            // measured.
            if (!windowHandle() && !parentWidget() && hasHeightForWidth())
                create();
            // A fixed-size window nobody resized takes its preferred size.
            if (!testAttribute(Qt::WA_Resized))
                resize(preferredSize());
        }
        show();
    }
    const QRect rect = d->placed(placement);
    // Only a changed rectangle is set, after it is clamped to the screen.
    if (rect != geometry())
        setGeometry(clampRectToScreen(rect, rect));
    raise();
    // Windows shown without activating are only raised.
    if (!testAttribute(Qt::WA_ShowWithoutActivating) && !isActiveWindow())
        activateWindow();
}

int CWindow::showNextToRect(const QRect& anchor, int side, int alignment, bool animated, const QPoint& offset,
                            int screenMargin)
{
    d->cancelFadeOut();
    const QSize size = preferredSize();
    CBorder* border = this->border();
    border->setAnchorOffset(side, alignment);
    QRect rect = d->besideAnchor(anchor, size, side, alignment, offset, screenMargin);
    // Clamping may push the rectangle over the anchor; the opposite side is then tried, so a popup
    // below a button near the screen's bottom goes above it. If both overlap, the first rectangle
    // stays and the border loses its anchor offset.
    if (rect.intersects(anchor)) {
        const int opposite = oppositeSide(side);
        const QRect other = d->besideAnchor(anchor, size, opposite, alignment, offset, screenMargin);
        if (!other.intersects(anchor)) {
            rect = other;
            side = opposite;
            border->setAnchorOffset(side, alignment);
        } else {
            border->resetAnchorOffset();
        }
    }
    if (isVisible()) {
        // A visible window glides to the new rectangle and keeps its opacity.
        setGeometryAnimated(rect, true, d->palette()->metric(17));
        return side;
    }
    setGeometry(rect);
    // A hidden window is shown almost transparent, then its opacity rises to the resting value.
    setWindowOpacity(0.01);
    showWindow(parentWidget() && !d->countsAsMoved() ? CenteredOnParent : NoChange);
    d->opacityAnimator()->setOpacity(d->restingOpacity, animated, d->palette()->metric(16));
    return side;
}

void CWindow::setGeometryAnimated(const QRect& rect, bool animated, int duration, bool wait)
{
    if (!d->geometryAnimation)
        d->geometryAnimation = new CAnimationGeom(this);
    // A negative duration while animating takes the palette's duration.
    if (duration < 0 && animated)
        duration = d->palette()->metric(17);
    d->geometryAnimation->setGeometry(rect, animated, duration, wait);
}

void CWindow::fadeOut()
{
    CAnimationShow* animation = d->opacityAnimator();
    // Set before the animation starts so its finished handler hides the window.
    d->fadingOut = true;
    animation->setOpacity(0.0, true, d->palette()->metric(16));
    // If the animation is not running afterwards, the window is hidden here; checking fadingOut
    // avoids hiding twice when finished already fired inside setOpacity.
    if (d->fadingOut && !animation->isRunning())
        d->endFadeOut();
}

void CWindow::setDimWhenBlocked(bool dim)
{
    // Turning dimming off hides the overlay and deletes it later; turning it on creates it once
    // and shows it at once if the window is already blocked.
    if (!dim) {
        if (d->overlay) {
            d->overlay->hide();
            d->overlay->deleteLater();
        }
        d->overlay = nullptr;
        return;
    }
    if (!d->overlay)
        d->overlay = new COverlay(this);
    if (d->blocked)
        d->overlay->setVisible(true);
}

double CWindow::restingOpacity() const
{
    return d->restingOpacity;
}

void CWindow::setRestingOpacity(double opacity)
{
    d->restingOpacity = opacity;
}

QSize CWindow::preferredSize()
{
    // Every child's geometry is invalidated and the window is rendered once by grab() before its
    // hint is read.
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children)
        child->updateGeometry();
    updateGeometry();
    grab();
    const QSize hint = sizeHint();
    // The width is the hint bounded by the minimum and maximum widths; the height comes from
    // heightForWidth at that width when supported, then is bounded too.
    const int width = qBound(minimumWidth(), hint.width(), maximumWidth());
    const int height = hasHeightForWidth() ? heightForWidth(width) : hint.height();
    return QSize(width, qBound(minimumHeight(), height, maximumHeight()));
}

bool CWindow::hasHeightForWidth() const
{
    // While the user moves the window, height-for-width is reported off.
    if (d->integration->isMovingByUser())
        return false;
    return CWidgetBase::hasHeightForWidth();
}

bool CWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        d->hovered = true;
        // Enter emits hovered only for an enabled window; Leave always emits leaved.
        if (isEnabled())
            emit hovered();
        break;
    case QEvent::Leave:
        d->hovered = false;
        emit leaved();
        break;
    case QEvent::WindowBlocked:
        // A modal window blocking this one shows the dim overlay if dimming is on; unblocking
        // hides it.
        d->blocked = true;
        d->setOverlayShown(true);
        break;
    case QEvent::WindowUnblocked:
        d->blocked = false;
        d->setOverlayShown(false);
        break;
    case QEvent::WindowStateChange:
        // A state change shows the title bar and updates the content margins at the next
        // event-loop turn, once the new state is in effect.
        if (d->titleBar)
            d->titleBar->show();
        QTimer::singleShot(0, this, &CWindow::updateContentMargins);
        break;
    case QEvent::WinIdChange:
        d->attachScreen();
        break;
    case QEvent::Resize:
        // Each resize may need the mask cut again.
        d->refreshMask();
        break;
    default: break;
    }
    return CWidgetBase::event(event);
}

void CWindow::mousePressEvent(QMouseEvent* event)
{
    // Only a left press on a movable window that is neither maximised nor full screen may start a
    // drag from the body.
    if (event->button() != Qt::LeftButton || !(d->options & Movable) || isMaximized() || isFullScreen()) {
        CWidgetBase::mousePressEvent(event);
        return;
    }
    d->dragStart = event->globalPos();
    event->accept();
}

void CWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!d->dragStart) {
        CWidgetBase::mouseMoveEvent(event);
        return;
    }
    // Moves of up to 4 pixels are ignored: 3 right and 1 down is still a click.
    if ((event->globalPos() - *d->dragStart).manhattanLength() <= kBodyDragDistance)
        return;
    const QPoint grab = *d->dragStart;
    // dragStart is cleared before the platform's system move takes over with the press point and
    // the current point, so later moves go to the base class.
    d->dragStart.reset();
    d->integration->startSystemMove(this, grab, event->globalPos());
    event->accept();
}

void CWindow::mouseReleaseEvent(QMouseEvent* event)
{
    d->dragStart.reset();
    CWidgetBase::mouseReleaseEvent(event);
}

void CWindow::keyPressEvent(QKeyEvent* event)
{
    // QWidget's handler is called directly, passing over CWidgetBase's.
    QWidget::keyPressEvent(event);
}

void CWindow::paintEvent(QPaintEvent*)
{
    // Translucency is checked at each paint, as compositing may have been turned on or off since
    // the last.
    d->refreshTranslucency();
    CPainterScope scope(this);
    paintFrame(scope, border(), d->integration->nativeSize(), isActiveWindow(), d->integration->isDwmFrame());
}

void CWindow::paintFrame(CPainterScope& scope, const CBorder* border, const QSize& nativeSize, bool active,
                         bool nativeFrame)
{
    QPainter* painter = scope.painter();
    const double ratio = scope.scale();
    QRectF area = scope.area();
    // An edge past the native client size is drawn on its last device pixel.
    if (area.right() * ratio > nativeSize.width())
        area.setRight(nativeSize.width() / ratio);
    if (area.bottom() * ratio > nativeSize.height())
        area.setBottom(nativeSize.height() / ratio);
    if (nativeFrame)
        area.setBottom(area.bottom() - 1.0 / ratio);

    QColor color = border->borderColor();
    if (border->fadeWhenInactive() && !active)
        color.setAlphaF(color.alphaF() * 0.7);
    const int width = border->borderWidth();
    // The pen is rounded to whole device pixels: width 1 at ratio 1.5 gives qRound(1.5) = 2 device
    // pixels, drawn as 2 / 1.5 logical.
    const QPen pen = width == 0 ? QPen(Qt::NoPen)
                                : QPen(color, qRound(width * ratio) / ratio, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    const QBrush brush = border->backgroundBrush();

    // A shape function is filled and outlined in one antialiased path; a native frame always takes
    // the rounded rectangle below.
    if (!nativeFrame && border->shapeFunction()) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(pen);
        painter->setBrush(brush);
        painter->drawPath(outlineOf(border, area));
        return;
    }
    const QMargins radii = border->margins();
    // Fill and outline are drawn in two passes, each only when there is a brush or a pen.
    if (brush.style() != Qt::NoBrush) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(brush);
        drawFrame(painter, area, radii.left(), radii.top(), radii.right(), radii.bottom(), false);
    }
    if (pen.style() != Qt::NoPen) {
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        drawFrame(painter, area, radii.left(), radii.top(), radii.right(), radii.bottom(), false);
    }
}

bool CWindow::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    // The integration sees each native message first; only messages it does not consume reach the
    // base class.
    if (d->integration->nativeEvent(eventType, message, result))
        return true;
    return CWidgetBase::nativeEvent(eventType, message, result);
}
