#include "platform/spreadsheet.h"
// Placeholder until the workbook model lands.
std::shared_ptr<SpreadsheetApp> createXlsxSpreadsheetApp() { return nullptr; }
