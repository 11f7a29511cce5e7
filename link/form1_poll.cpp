// The poll procedures and the placement of replies on their pages.
#include "app/form1.h"

void Form1::poll_page(PollPage) {}
void Form1::placeReply() {}
void Form1::placeMappedValues() {}
