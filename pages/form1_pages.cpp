// The page builders of type codes 260 and 280 as the tab dispatcher runs
// them; a page that can't be laid out is reported and left for a retry.
#include "app/form1.h"
#include "pages/page_layout.h"

bool Form1::pageBuilt(bool built, const char *page)
{
    if (!built)
        messages().show(QStringLiteral("Read Only (3x) Register"),
                        QStringLiteral("The %1 page could not be laid out; it is tried again at the next tab change.")
                            .arg(QLatin1String(page)));
    return built;
}

bool Form1::load_3x_VQ440_50()
{
    if (!pageBuilt(build_3x_VQ440_50(ListView1), "3x"))
        return false;
    st.poll_enabled = false;
    return true;
}

bool Form1::load_3x_MAX_MIN_OLD_VQ450()
{
    return pageBuilt(build_3x_MAX_MIN_OLD_VQ450(ListView5), "min/max/old");
}

bool Form1::Harmonics_VQ440_50() { return pageBuilt(build_Harmonics_VQ440_50(ListView3), "harmonics"); }
bool Form1::Harmonics_VQ440_50_1() { return pageBuilt(build_Harmonics_VQ440_50_1(ListView3), "harmonics"); }
bool Form1::load_long_energy_VQ450() { return pageBuilt(build_long_energy_VQ450(ListView4), "energy"); }
bool Form1::Tariff_VQ440_50() { return pageBuilt(build_Tariff_VQ440_50(ListView6), "tariff"); }
