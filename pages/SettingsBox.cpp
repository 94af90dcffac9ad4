/*
 * Builds the floating settings panel that edits the SettingsProvider defaults. A version label and
 * a back button sit above slide, audio, export and system groups arranged in one column. Private
 * owns every widget. The constructor lays them out, sets the time presets, hides the panel, and
 * binds each control both ways to its setting, so the control starts from the setting, follows its
 * changes and writes the user's choices. Once shown, the panel raises itself and takes focus. It
 * hides with animation on the back button or the Cancel key, and updateTexts fills every caption
 * from the interface text.
 */
#include "pages/SettingsBox.h"

#include "app/SettingsProvider.h"
#include "pages/AbstractRow.h"
#include "pages/EffectSelectors.h"
#include "pages/InterfaceText.h"
#include "pages/PageShell.h"
#include "pages/SettingsBoxPrivate.h"
#include "pages/StyleIds.h"
#include "pages/TimeSelector.h"
#include "pages/VideoFormatSelectors.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CWidgetText.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>

namespace {

constexpr int kSelectorKind = 18;
constexpr int kCheckBoxKind = 15;

// Wraps a control with a caption under the given parent, and the wrapper's caption() and control()
// give access to both.
template <class T>
Labeled<T>* labeled(T* control, QWidget* parent)
{
    return new Labeled<T>(control, parent);
}

Labeled<TimeSelector>* timeSelector(QWidget* parent)
{
    return labeled(new TimeSelector(kSelectorKind), parent);
}

CButton* checkBox(QWidget* parent)
{
    auto* box = new CButton(kCheckBoxKind, parent);
    box->setCheckable(true);
    return box;
}

QString shownFolder(const QString& folder)
{
    // Example: on Windows "C:/Videos" is shown as "C:\Videos".
    return QDir::toNativeSeparators(folder);
}

} // namespace

// Every widget is parented to owner. topRow has no parent until layOut adds it to the column.
SettingsBox::Private::Private(SettingsBox* owner, SettingsProvider* settings)
    : owner(owner)
    , settings(settings)
    , versionLabel(new CWidgetText(StyleKind::SecondaryText12, owner))
    , backButton(new CButton(StyleKind::BackButton, QStringLiteral(":/back.svg"), owner))
    , topRow(new QHBoxLayout)
    , slideGroup(new GroupLayout<QHBoxLayout>(12, 0, owner))
    , slideTime(timeSelector(owner))
    , transitionTime(timeSelector(owner))
    , transition(labeled(new TransitionSelector(kSelectorKind, 0), owner))
    , motion(labeled(new MotionSelector(kSelectorKind), owner))
    , audioGroup(new GroupLayout<QHBoxLayout>(12, 0, owner))
    , audioOffset(timeSelector(owner))
    , audioFade(timeSelector(owner))
    , exportGroup(new GroupLayout<QGridLayout>(12, 13, owner))
    , resolution(labeled(new ResolutionSelector(kSelectorKind, 1), owner))
    , fps(labeled(new FpsSelector(kSelectorKind), owner))
    , folder(labeled(new CButton(StyleKind::FolderButton, QStringLiteral(":/folder-outline.svg")), owner))
    , scaleToFit(checkBox(owner))
    , blurBackground(checkBox(owner))
    , systemGroup(new GroupLayout<QGridLayout>(12, 13, owner))
    , updateCheck(checkBox(owner))
{
}

void SettingsBox::Private::layOut()
{
    // The column stacks the version label, the back button, a top row of the slide and audio
    // groups, the export grid and the system grid. The final stretch pushes everything to the top.
    QVBoxLayout* column = ensureVBoxLayout(owner, QMargins(32, 8, 32, 32), 0);
    column->setContentsMargins(32, 8, 32, 32);
    column->setSpacing(0);
    column->addWidget(versionLabel, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(backButton, 0, Qt::AlignLeft);
    column->addSpacing(24);

    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->setSpacing(32);
    // Each pointer is cast to QWidget* so the initializer list has a single element type.
    for (QWidget* control : {static_cast<QWidget*>(slideTime), static_cast<QWidget*>(transitionTime),
                             static_cast<QWidget*>(transition), static_cast<QWidget*>(motion)})
        slideGroup->inner()->addWidget(control);
    audioGroup->inner()->addWidget(audioOffset);
    audioGroup->inner()->addWidget(audioFade);
    topRow->addLayout(slideGroup);
    topRow->addLayout(audioGroup);
    column->addLayout(topRow);
    column->addSpacing(32);

    QGridLayout* exportGrid = exportGroup->inner();
    // Resolution, frame rate and folder share row 0. Both check boxes sit under resolution in
    // column 0, and only column 2 stretches, taking any extra width.
    exportGrid->addWidget(resolution, 0, 0);
    exportGrid->addWidget(fps, 0, 1);
    exportGrid->addWidget(folder, 0, 2);
    exportGrid->addWidget(scaleToFit, 1, 0);
    exportGrid->addWidget(blurBackground, 2, 0);
    exportGrid->setColumnStretch(0, 0);
    exportGrid->setColumnStretch(1, 0);
    exportGrid->setColumnStretch(2, 1);
    column->addLayout(exportGroup);
    column->addSpacing(32);

    QGridLayout* systemGrid = systemGroup->inner();
    systemGrid->addWidget(updateCheck, 1, 0);
    systemGrid->setColumnStretch(0, 1);
    systemGrid->setColumnStretch(1, 1);
    column->addLayout(systemGroup);
    column->addSpacing(34);
    column->addStretch(1);
}

void SettingsBox::Private::setPresets()
{
    // Slide and transition presets are in milliseconds. Audio presets are in seconds, and the
    // offset may be negative, from -10 to 10.
    slideTime->control()->setPresets({500, 1000, 2000, 3000, 4000, 5000, 7000, 10000, 15000, 20000});
    transitionTime->control()->setPresets({500, 1000, 2000, 3000});
    audioOffset->control()->setSecPresets({-10, -7, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 7, 10});
    audioFade->control()->setSecPresets({0, 1, 2, 3, 4, 5});
}

// Each control starts from its setting, follows the setting without emitting, and writes
// what the user chooses.
void SettingsBox::Private::bind()
{
    SettingsProvider* s = settings;
    // Without settings nothing is bound, and the controls keep their own values without storing
    // choices.
    if (!s)
        return;
    TimeSelector* slide = slideTime->control();
    // The start value is set before the write-back connection exists, so any signal it emits does
    // not reach the settings. The same order holds for every control below.
    slide->setMsecValue(s->defaultTime_ms());
    // Following the setting uses the Silently setter, so a settings change is not written straight
    // back.
    connect(s, &SettingsProvider::defaultTime_msChanged, slide, &TimeSelector::setMsecValueSilently);
    connect(slide, &TimeSelector::msecValueChanged, s, &SettingsProvider::setDefaultTime_ms);

    TimeSelector* transitionMs = transitionTime->control();
    transitionMs->setMsecValue(s->transitionTime_ms());
    connect(s, &SettingsProvider::transitionTime_msChanged, transitionMs, &TimeSelector::setMsecValueSilently);
    connect(transitionMs, &TimeSelector::msecValueChanged, s, &SettingsProvider::setTransitionTime_ms);

    TransitionSelector* effect = transition->control();
    effect->setTransition(s->defaultTransition());
    // The setting arrives as an int and is converted to TransitionType for the selector. Motion
    // below works the same way.
    connect(s, &SettingsProvider::defaultTransitionChanged, effect,
            [effect](int value) { effect->setTransitionSilently(TransitionType(value)); });
    connect(effect, &TransitionSelector::transitionChanged, s, &SettingsProvider::setDefaultTransition);

    MotionSelector* movement = motion->control();
    movement->setMotion(s->defaultMotion());
    connect(s, &SettingsProvider::defaultMotionChanged, movement,
            [movement](int value) { movement->setMotionSilently(MotionType(value)); });
    connect(movement, &MotionSelector::motionChanged, s, &SettingsProvider::setDefaultMotion);

    TimeSelector* offset = audioOffset->control();
    offset->setSecValue(s->audioOffset());
    connect(s, &SettingsProvider::audioOffsetChanged, offset, &TimeSelector::setSecValueSilently);
    connect(offset, &TimeSelector::secValueChanged, s, &SettingsProvider::setAudioOffset);

    TimeSelector* fade = audioFade->control();
    fade->setSecValue(s->audioFade());
    connect(s, &SettingsProvider::audioFadeChanged, fade, &TimeSelector::setSecValueSilently);
    connect(fade, &TimeSelector::secValueChanged, s, &SettingsProvider::setAudioFade);

    ResolutionSelector* size = resolution->control();
    size->setResolution(s->resolution());
    connect(s, &SettingsProvider::resolutionChanged, size, &ResolutionSelector::setResolution);
    connect(size, &ResolutionSelector::resolutionChanged, s, &SettingsProvider::setResolution);

    FpsSelector* rate = fps->control();
    rate->setFps(s->fps());
    connect(s, &SettingsProvider::fpsChanged, rate, &FpsSelector::setFpsSilently);
    connect(rate, &FpsSelector::fpsChanged, s, &SettingsProvider::setFps);

    CButton* folderButton = folder->control();
    // The folder button shows the folder path as its text, and clicking it opens chooseFolder.
    folderButton->setText(shownFolder(s->folder()));
    connect(s, &SettingsProvider::folderChanged, folderButton,
            [folderButton](const QString& value) { folderButton->setText(shownFolder(value)); });
    connect(folderButton, &CButton::clicked, owner, [this] { chooseFolder(); });

    scaleToFit->setChecked(s->scaleToFit());
    connect(s, &SettingsProvider::scaleToFitChanged, scaleToFit, &CButton::setChecked);
    connect(scaleToFit, &CButton::toggled, s, &SettingsProvider::setScaleToFit);

    blurBackground->setChecked(s->blurBackground());
    connect(s, &SettingsProvider::blurBackgroundChanged, blurBackground, &CButton::setChecked);
    connect(blurBackground, &CButton::toggled, s, &SettingsProvider::setBlurBackground);

    updateCheck->setChecked(s->updateCheckerEnabled());
    // These signals and setters come from the CSettingsStorage side of the settings object.
    connect(s, &CSettingsStorage::updateCheckerEnabledChanged, updateCheck, &CButton::setChecked);
    connect(updateCheck, &CButton::toggled, s, &CSettingsStorage::setUpdateCheckerEnabled);
}

void SettingsBox::Private::chooseFolder()
{
    if (!settings)
        return;
    // The folder dialog opens at the current folder, and an empty result, as on cancel, leaves the
    // setting unchanged.
    const QString chosen
        = PageShell::chooseFolder(interfaceText(TextId::SettingsFolderDialog), settings->folder());
    if (!chosen.isEmpty())
        settings->setFolder(chosen);
}

SettingsBox::SettingsBox(QWidget* parent)
    : SettingsBox(SettingsProvider::instance(), parent)
{
}

SettingsBox::SettingsBox(SettingsProvider* settings, QWidget* parent)
    : CPanel(StyleKind::RightFloatingPanel, parent)
    , d(std::make_unique<Private>(this, settings))
{
    // The layout must exist before presets are set and values are bound. The panel starts hidden.
    d->layOut();
    d->setPresets();
    // Click focus, together with the setFocus on show, routes Cancel to keyPressEvent.
    setFocusPolicy(Qt::ClickFocus);
    hide();
    // Raising on every show puts the floating panel above its sibling widgets.
    connect(this, &CWidgetBase::showed, this, &QWidget::raise);
    d->bind();
    connect(d->backButton, &CButton::clicked, this, [this] { hideAnimated(); });
    connect(this, &CWidgetBase::showed, this, [this] { setFocus(); });
}

SettingsBox::~SettingsBox() = default;

void SettingsBox::updateTexts()
{
    d->versionLabel->setText(QString());
    d->versionLabel->setText(QCoreApplication::applicationVersion());
    d->backButton->setText(interfaceText(TextId::SettingsBack));
    d->slideGroup->caption()->setText(interfaceText(TextId::SettingsSlideGroup));
    d->audioGroup->caption()->setText(interfaceText(TextId::SettingsAudioGroup));
    d->exportGroup->caption()->setText(interfaceText(TextId::SettingsExportGroup));
    d->systemGroup->caption()->setText(interfaceText(TextId::SettingsSystemGroup));
    d->slideTime->caption()->setText(interfaceText(TextId::SettingsSlideTime));
    d->transitionTime->caption()->setText(interfaceText(TextId::SettingsTransitionTime));
    d->transition->caption()->setText(interfaceText(TextId::SettingsTransition));
    d->motion->caption()->setText(interfaceText(TextId::SettingsMotion));
    d->audioOffset->caption()->setText(interfaceText(TextId::SettingsAudioOffset));
    d->audioFade->caption()->setText(interfaceText(TextId::SettingsAudioFade));
    d->resolution->caption()->setText(interfaceText(TextId::SettingsResolution));
    d->fps->caption()->setText(interfaceText(TextId::SettingsFps));
    d->folder->caption()->setText(interfaceText(TextId::SettingsFolder));
    d->scaleToFit->setText(interfaceText(TextId::SettingsScaleToFit));
    d->blurBackground->setText(interfaceText(TextId::SettingsBlurBackground));
    d->updateCheck->setText(interfaceText(TextId::SettingsUpdateCheck));
    // The four time selectors refresh their value texts after the captions are set.
    for (Labeled<TimeSelector>* time : {d->slideTime, d->transitionTime, d->audioOffset, d->audioFade})
        time->control()->updateText();
    d->transition->control()->updateTexts();
    d->motion->control()->updateTexts();
    d->resolution->control()->updateTexts();
    d->fps->control()->updateTexts();
}

void SettingsBox::keyPressEvent(QKeyEvent* event)
{
    // Cancel hides the panel with animation and is consumed. Every other key goes to CPanel.
    if (event->matches(QKeySequence::Cancel)) {
        hideAnimated();
        event->accept();
        return;
    }
    CPanel::keyPressEvent(event);
}
