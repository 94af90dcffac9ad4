/*
 * Two combo selectors for video export settings, one for resolution and one for frame rate. Each
 * fills its list once in the constructor and forwards the combo's current-data change as its own
 * signal. updateTexts relabels the items in the current interface language.
 */
#include "pages/VideoFormatSelectors.h"

#include "model/Resolution.h"
#include "pages/InterfaceText.h"

namespace {

// The frame rates offered, in list order.
const QList<int> kRates{15, 30};

} // namespace

ResolutionSelector::ResolutionSelector(int styleKind, int fullLabel, QWidget* parent)
    : CComboBase(styleKind, QSizePolicy::MinimumExpanding, 1, parent)
    , m_fullLabel(fullLabel)
{
    for (const QSize& size : Resolution::standardList())
        addItem(Resolution(size.width(), size.height()).toString());
    connect(this, &CComboBase::currentDataChanged, this, [this](const QVariant& data) {
        emit resolutionChanged(data.toString());
        updateButtonText();
    });
}

ResolutionSelector::~ResolutionSelector() = default;

// The 1080 square resolution is tagged for Instagram and portrait sizes get the translated
// portrait word, so 1080x1920 becomes "1080x1920 (" plus that word plus ")". Other sizes keep
// their plain WxH text.
QString ResolutionSelector::itemLabel(const QString& wxh)
{
    const Resolution resolution(wxh);
    if (resolution.isSquare1080())
        return QStringLiteral("%1x%2 (Instagram)").arg(resolution.width()).arg(resolution.height());
    if (resolution.isPortrait())
        return QStringLiteral("%1x%2 (%3)")
            .arg(resolution.width())
            .arg(resolution.height())
            .arg(interfaceText(TextId::Portrait));
    return wxh;
}

void ResolutionSelector::setResolution(const QString& wxh)
{
    setCurrentData(wxh);
}

void ResolutionSelector::setResolutionSilently(const QString& wxh)
{
    setCurrentDataSilently(wxh);
    updateButtonText();
}

void ResolutionSelector::updateTexts()
{
    for (const QSize& size : Resolution::standardList()) {
        const QString wxh = Resolution(size.width(), size.height()).toString();
        setItemText(wxh, itemLabel(wxh));
    }
    updateButtonText();
}

// Without the full label the button shows the bare WxH text while the list keeps its suffixed
// labels; an invalid current value leaves the button text as it was.
void ResolutionSelector::updateButtonText()
{
    const Resolution current(currentData().toString());
    if (m_fullLabel || !current.isValid())
        return;
    setText(current.toString());
}

FpsSelector::FpsSelector(int styleKind, QWidget* parent)
    : CComboBase(styleKind, QSizePolicy::MinimumExpanding, 1, parent)
{
    for (int rate : kRates)
        addItem(rate);
    connect(this, &CComboBase::currentDataChanged, this, [this](const QVariant& data) { emit fpsChanged(data.toInt()); });
}

FpsSelector::~FpsSelector() = default;

void FpsSelector::setFps(int fps)
{
    setCurrentData(fps);
}

void FpsSelector::setFpsSilently(int fps)
{
    setCurrentDataSilently(fps);
}

void FpsSelector::updateTexts()
{
    // Each rate is keyed by its number and labelled through the frames-per-second text.
    for (int rate : kRates)
        setItemText(rate, interfaceText(TextId::FramesPerSecond).arg(rate));
}
