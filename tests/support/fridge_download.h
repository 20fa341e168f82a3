#pragma once
// The fridge download the report's tests work by hand, the same bytes for the
// report's texts and for the report itself.

#include <string>

// Ten-minute readings, high alarm 8.0, low alarm 2.0: above 8 from 10:10 to
// 10:30 (peak 12.5 at 10:20) and at 11:00 after a gap; below 2 at 10:40 until
// the gap. Seven readings with a value: mean 47.5 / 7, sample deviation 3.638,
// mean kinetic temperature 7.467 (83.144 kJ/mol). Serial number 000000042.
inline const std::string kFridge = "Fridge,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Serial Number\r\n"
                                   "1,06/25/2009 10:00:00,5.0,8.0,2.0,000000042\r\n"
                                   "2,06/25/2009 10:10:00,9.0,8.0,2.0\r\n"
                                   "3,06/25/2009 10:20:00,12.5,8.0,2.0\r\n"
                                   "4,06/25/2009 10:30:00,4.0,8.0,2.0\r\n"
                                   "5,06/25/2009 10:40:00,1.5,8.0,2.0\r\n"
                                   "6,06/25/2009 10:50:00,SUSPEND,8.0,2.0\r\n"
                                   "7,06/25/2009 11:00:00,8.5,8.0,2.0\r\n"
                                   "8,06/25/2009 11:10:00,7.0,8.0,2.0\r\n";
