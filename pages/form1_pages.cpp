// The page builders of type codes 260 and 280.
#include "app/form1.h"

void Form1::load_3x_VQ440_50() { st.poll_enabled = false; }
void Form1::load_3x_MAX_MIN_OLD_VQ450() {}
void Form1::Harmonics_VQ440_50() {}
void Form1::Harmonics_VQ440_50_1() {}
void Form1::load_long_energy_VQ450() {}
void Form1::Tariff_VQ440_50() {}
