// The page builders of type codes 40 to 240 as the tab dispatcher runs them.
// Each closes the poll gate once its page is laid out; a page that can't be
// laid out leaves the gate as it was.
#include "app/form1.h"
#include "pages/page_layout.h"

void Form1::load_3x()
{
    if (build_3x(ListView1))
        st.poll_enabled = false;
}

void Form1::load_3x_New_HN()
{
    if (build_3x_New_HN(ListView1))
        st.poll_enabled = false;
}

void Form1::load_3x_1()
{
    if (build_3x_1(ListView1))
        st.poll_enabled = false;
}

void Form1::load_3x_2()
{
    if (build_3x_2(ListView1))
        st.poll_enabled = false;
}

void Form1::load_3x_VQ4XX()
{
    if (build_3x_VQ4XX(ListView1))
        st.poll_enabled = false;
}

void Form1::load_Ind_Har()
{
    if (build_Ind_Har(ListView3))
        st.poll_enabled = false;
}

// The min/max/old list (ListView5) has no page for these type codes: it is
// emptied here.
void Form1::load_long_energy()
{
    if (build_long_energy(ListView4, ListView5))
        st.poll_enabled = false;
}
