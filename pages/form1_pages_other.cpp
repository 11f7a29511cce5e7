// The page builders of type codes 40 to 240 as the tab dispatcher runs them.
// Each closes the poll gate once its page is laid out; a page that can't be
// laid out is reported and leaves the gate as it was.
#include "app/form1.h"
#include "pages/page_layout.h"

bool Form1::load_3x()
{
    if (!pageBuilt(build_3x(ListView1), "3x"))
        return false;
    st.poll_enabled = false;
    return true;
}

bool Form1::load_3x_New_HN()
{
    if (!pageBuilt(build_3x_New_HN(ListView1), "3x"))
        return false;
    st.poll_enabled = false;
    return true;
}

bool Form1::load_3x_1()
{
    if (!pageBuilt(build_3x_1(ListView1), "3x"))
        return false;
    st.poll_enabled = false;
    return true;
}

bool Form1::load_3x_2()
{
    if (!pageBuilt(build_3x_2(ListView1), "3x"))
        return false;
    st.poll_enabled = false;
    return true;
}

bool Form1::load_3x_VQ4XX()
{
    if (!pageBuilt(build_3x_VQ4XX(ListView1), "3x"))
        return false;
    st.poll_enabled = false;
    return true;
}

bool Form1::load_Ind_Har()
{
    if (!pageBuilt(build_Ind_Har(ListView3), "harmonics"))
        return false;
    st.poll_enabled = false;
    return true;
}

// The min/max/old list (ListView5) has no page for these type codes: it is
// emptied here.
bool Form1::load_long_energy()
{
    if (!pageBuilt(build_long_energy(ListView4, ListView5), "energy"))
        return false;
    st.poll_enabled = false;
    return true;
}
