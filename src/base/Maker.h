#pragma once

#include "base/ProductVersion.h"

#include <QString>
#include <QUrl>

namespace ordalis {

// The maker's web host: its home page, its download pages and its version service live there.
inline constexpr char16_t MakerHost[] = u"https://www.veltrix.example";

// The maker's name as the window titles show it.
inline constexpr char16_t MakerName[] = u"Veltrix";

// The converter model this program configures, and its description.
inline constexpr const auto &ModelCode = SoftwareCode;
inline constexpr char16_t ModelDescription[] = u"Modbus Master / LoRaWAN - Converter";

// The maker's home page, telling it which program the visitor comes from.
[[nodiscard]] inline QUrl makerHomePage()
{
    return QUrl(QString::fromUtf16(MakerHost) + QStringLiteral("/HOME/default.asp?frompg=") + QString::fromUtf16(SoftwareCode));
}

} // namespace ordalis
