// Requests, replies and the polling timer.
#include "app/form1.h"

// send_query, Timer1_Timer and report_modbus_exception have empty bodies. Timer4 and Timer5 each
// switch themselves off when they fire, and arriving socket data is read and dropped.
void Form1::send_query(int, int) {}
void Form1::Timer1_Timer() {}
void Form1::Timer4_Timer() { Timer4->setEnabled(false); }
void Form1::Timer5_Timer() { Timer5->setEnabled(false); }
void Form1::sockMain_DataArrival() { sockMain->readAll(); }
void Form1::report_modbus_exception() {}
