// The page builders of type codes 260 and 280 as the tab dispatcher runs
// them; a page that can't be laid out is reported and left for a retry.
#include "app/form1.h"
#include "pages/page_layout.h"

void Form1::load_3x_VQ440_50()
{
    if (build_3x_VQ440_50(ListView1))
        st.poll_enabled = false;
}

void Form1::load_3x_MAX_MIN_OLD_VQ450() { build_3x_MAX_MIN_OLD_VQ450(ListView5); }
void Form1::Harmonics_VQ440_50() { build_Harmonics_VQ440_50(ListView3); }
void Form1::Harmonics_VQ440_50_1() { build_Harmonics_VQ440_50_1(ListView3); }
void Form1::load_long_energy_VQ450() { build_long_energy_VQ450(ListView4); }
void Form1::Tariff_VQ440_50() { build_Tariff_VQ440_50(ListView6); }
