#pragma once

#include <QString>

// Spreadsheet serial dates: days since 1899-12-30, the fraction being the time of day.
namespace ExcelDate {

// "yyyy-MM-dd", or "yyyy-MM-dd HH:mm" when the serial carries a time, read in UTC.
QString iso(double serial);

} // namespace ExcelDate
