/*
 * Turns an exception into the text the window shows and the control that should take the focus,
 * choosing the wording by the exception's type.
 */
#include "app/ShownError.h"

#include "cad/FireSettingsError.h"
#include "settings/panel/AlturoText.h"
#include "settings/panel/ControlTextError.h"

namespace {

QString Quoted(const QString &caption) {
    return QLatin1Char('"') + caption + QLatin1Char('"');
}

// Bands are counted from 0 but shown from 1: band 0 reads "of color band 1".
QString OfBand(int band) {
    return QStringLiteral(" of color band ") + QString::number(band + 1);
}

QString Utf8(const std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The conversion error's message, then where the text is.
QString ControlTextWording(const EControlTextError &error) {
    QString where = QStringLiteral("The text is in ") + Quoted(error.Caption());
    if (const auto band = error.Band())
        where += OfBand(*band);
    return QString::fromUtf8(error.what()) + QLatin1Char('\n') + where + QLatin1Char('.');
}

} // namespace

QString PanelWording(const TSettingsProblem &problem) {
    const TSettingRow &row = SettingRow(problem.Setting);
    QString subject = Quoted(Utf8(QuotedCaption(problem.Setting)));
    // The setting's part, when its row has one, follows the caption in brackets.
    if (!row.Part.empty())
        subject += QStringLiteral(" (") + Utf8(row.Part) + QLatin1Char(')');
    if (problem.Setting == TSettingId::BandLayer)
        subject += OfBand(static_cast<int>(problem.Band));
    return subject + QLatin1Char(' ') + QString::fromStdString(problem.Rule) +
           QStringLiteral(", not ") + QString::fromStdString(problem.Value) + QLatin1Char('.');
}

TShownError TShownError::Of(const std::exception &error, const TAlturoText &panel) {
    // A refused setting that carries no problem falls through to the later checks and is in the
    // end shown by its message alone.
    if (const auto *refused = dynamic_cast<const EFireSettingsError *>(&error))
        if (const auto &problem = refused->Problem())
            return {PanelWording(*problem), panel.SettingControl(problem->Setting, problem->Band)};
    if (const auto *text = dynamic_cast<const EControlTextError *>(&error))
        return {ControlTextWording(*text), text->Control()};
    return {QString::fromUtf8(error.what())};
}
