// The settings panel of tab 0.
#include "app/form1.h"

#include <QComboBox>
#include <QLineEdit>

void Form1::load_4x_parameters()
{
    const QSignalBlocker block(Combo1);
    Combo1->clear();
}

void Form1::read_select_Click()
{
    enter_4x_value->setReadOnly(true);
    st.read_4x_pending = true;
    st.write_4x_data = false;
    enter_4x_value->setText(QString());
}

void Form1::write_select_Click()
{
    enter_4x_value->setReadOnly(false);
    st.write_4x_data = true;
    st.read_4x_pending = false;
}

void Form1::Combo1_Click() {}

void Form1::SEND_Click() {}

void Form1::write_4x(const QString &) {}
