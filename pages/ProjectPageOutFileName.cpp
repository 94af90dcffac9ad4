/*
 * Builds the row of a label and a name edit, with the format combo placed inside the edit at its
 * end within a panel that has a left border. The edit takes at most kMaxNameLength characters and
 * none of the characters the pattern excludes. Each change of the combo is written to the settings
 * as the output format. setName fills both the text and the placeholder, so name() still returns a
 * name after the user empties the edit.
 */
#include "pages/ProjectPageOutFileName.h"

#include "app/SettingsProvider.h"
#include "pages/AbstractRow.h"
#include "pages/InterfaceText.h"
#include "pages/StyleIds.h"
#include "uilib/controls/CComboBase.h"
#include "uilib/controls/CLinEdit.h"
#include "uilib/controls/CPanel.h"
#include "uilib/controls/CWidgetText.h"

#include <QRegularExpressionValidator>

namespace {

// None of slash, <, >, colon, double quote, backslash, |, ? and *.
const QString kNamePattern = QStringLiteral(R"([^\/<>:"\\|?*]+)");
// The combo lists the formats in this order.
const char* const kFormats[] = {"mp4", "avi", "mov", "webm"};

void storeFormat(const QVariant& value)
{
    // Without a settings instance the chosen format is not stored.
    if (SettingsProvider* settings = SettingsProvider::instance())
        settings->setOutFileFormat(value.toString());
}

} // namespace

ProjectPage::OutFileName::OutFileName()
    : m_label(new CWidgetText(StyleKind::SecondaryText15))
    , m_name(new CLinEdit(StyleKind::NameEdit))
    , m_format(new CComboBase(StyleKind::FormatCombo, QSizePolicy::Fixed, 1))
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(16);
    addWidget(m_label);
    addWidget(m_name);

    m_name->setMaxLength(kMaxNameLength);
    // The pattern needs at least one character, but the validator still lets the edit be emptied,
    // and name() then returns the placeholder.
    m_name->setValidator(new QRegularExpressionValidator(QRegularExpression(kNamePattern), m_name));

    for (const char* format : kFormats)
        m_format->addItem(QString::fromLatin1(format));
    // The combo starts at webm.
    m_format->setCurrentDataSilently(QStringLiteral("webm"));
    m_format->setPopupPosition(1);

    auto* frame = new CPanel(StyleKind::Panel);
    // Only the left border is drawn, as a divider between the typed name and the format.
    frame->setBorderWidths(QMargins(1, 0, 0, 0));
    frame->setCursor(Qt::ArrowCursor);
    frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    ensureHBoxLayout(frame)->addWidget(m_format);
    // The edit makes room for its trailing widgets as wide as they are: the frame is as wide as
    // the combo asks, not a new widget's default width.
    frame->adjustSize();
    m_name->addTrailingWidget(frame);

    // This connection is made last, so the combo's initial choice is not written to the settings.
    // The combo is the connection's context, so the connection ends with the combo.
    QObject::connect(m_format, &CComboBase::currentDataChanged, m_format, &storeFormat);
}

ProjectPage::OutFileName::~OutFileName() = default;

void ProjectPage::OutFileName::setName(const QString& name)
{
    m_name->setText(name);
    m_name->setPlaceholderText(name);
}

QString ProjectPage::OutFileName::name() const
{
    const QString text = m_name->text();
    // For example, after setName("Trip") and the user clearing the edit, the result is still
    // "Trip".
    return text.isEmpty() ? m_name->placeholderText() : text;
}

void ProjectPage::OutFileName::updateTexts()
{
    m_label->setText(interfaceText(TextId::OutputFileName));
}
