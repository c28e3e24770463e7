// The user profile files.
#include "gui/ProfileStore.h"

#include <QSettings>

namespace yax::gui {

namespace {

constexpr const char* kOrganisation = "yax";

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::optional<std::vector<uint8_t>> ReadFrom(const QString& file, const std::string& key)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QLatin1String(kOrganisation), file);
    QVariant value = settings.value(Q(key));
    if (!value.isValid())
        return std::nullopt;
    QByteArray bytes = value.toByteArray();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

QString ProfileFileName(const std::string& app)
{
    QString name = Q(app).trimmed();
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    return name.isEmpty() ? QStringLiteral("profile") : name;
}

std::optional<std::vector<uint8_t>> ReadProfile(const std::string& app, const std::string& key)
{
    if (auto value = ReadFrom(ProfileFileName(app), key))
        return value;
    if (ProfileFileName(app) != Q(app))
        return ReadFrom(Q(app), key);
    return std::nullopt;
}

bool WriteProfile(const std::string& app, const std::string& key, const std::vector<uint8_t>& value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QLatin1String(kOrganisation),
                       ProfileFileName(app));
    settings.setValue(Q(key), QByteArray(reinterpret_cast<const char*>(value.data()),
                                         static_cast<qsizetype>(value.size())));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace yax::gui
