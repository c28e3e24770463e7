// The desktop's national settings, read from the user's locale without changing the
// process locale (printf and the option files keep the "C" conventions).
#include "app/Platform.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>

namespace yax {

namespace {

std::string LocaleText(nl_item item)
{
    locale_t loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0))
        loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    std::string text = nl_langinfo_l(item, loc);
    freelocale(loc);
    return text;
}

// The order of day, month and year in a strftime date format such as "%d.%m.%Y".
std::string DateOrderOf(const std::string& fmt)
{
    std::size_t d = fmt.find("%d"), m = fmt.find("%m");
    if (d == std::string::npos)
        d = fmt.find("%e");
    if (d != std::string::npos && m != std::string::npos && m < d)
        return "MDY";
    return "DMY";
}

std::string DateSeparatorOf(const std::string& fmt)
{
    for (std::size_t i = 0; i + 2 < fmt.size(); ++i)
        if (fmt[i] == '%' && fmt[i + 2] != '%')
            return std::string(1, fmt[i + 2]);
    return "/";
}

} // namespace

std::string NationalSetting(int kind)
{
    std::string value;
    switch (kind) {
    case 1: value = DateOrderOf(LocaleText(D_FMT)); break;
    case 2: value = DateSeparatorOf(LocaleText(D_FMT)); break;
    case 3: {
        // CRNCYSTR starts with "-" when the symbol goes before the amount, "+" after it.
        std::string c = LocaleText(CRNCYSTR);
        std::size_t skip = !c.empty() && (c[0] == '-' || c[0] == '+' || c[0] == '.') ? 1 : 0;
        value.assign(c.begin() + static_cast<long>(skip), c.end());
        if (value.empty())
            value.push_back('$');
        if (value.size() > 1)
            value.push_back(' ');
        break;
    }
    case 4: {
        value = LocaleText(RADIXCHAR);
        if (value.empty())
            value.push_back('.');
        break;
    }
    default: break;
    }
    if (value.size() > 31)
        value.resize(31);
    return value;
}

} // namespace yax
