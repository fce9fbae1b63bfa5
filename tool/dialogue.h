// Every text the program writes to the console, each one message.
#pragma once

namespace tool::text {

inline constexpr const char kBanner[] = "\n plavenor, ver 1.0, May 2, 2000";
inline constexpr const char kAuthor[] = "\n\n by Ostrevan ";
inline constexpr const char kContact[] = "\n Email:  plavenor@ostrevan.net ";
inline constexpr const char kPurpose[] = "\n\n This program removes the mean value from a time history.";
inline constexpr const char kInputFormat[] =
    "\n\n The input file must be an ASCII text file with \n two columns: time[sec] amplitude[units]. ";
inline constexpr const char kInputPrompt[] = "\n\n Enter input filename:\n";
inline constexpr const char kOutputPrompt[] = "\n\n Enter output filename. \n";
inline constexpr const char kLineFeed[] = "\n";
// %s is the name as it was given; the tests look for it without the trailing blank, which a
// console screen does not show.
inline constexpr const char kOpened[] = " File: %s opened. \n";
inline constexpr const char kOpenFailed[] = " Failed to open file: %s \n";
inline constexpr const char kReadFailed[] = " Failed to read file: %s \n";
// %ld is the count of samples stored. The pass prints this line before the total when the store
// cannot grow.
inline constexpr const char kStoreFull[] =
    " Only %ld samples could be stored; the rest of the input was not used. \n";
inline constexpr const char kTotal[] = "\n\n total samples = %ld \n";
// %14.5g right-aligns the mean in 14 columns with 5 significant digits, so a mean of 2 prints as
// 13 blanks and then 2.
inline constexpr const char kMean[] = "\n mean = %14.5g \n";
// Each output line is the time, then the amplitude less the mean. Under the Windows build it reads
// as "1.0000000e+000 -1.0000000e+000 \r\n".
inline constexpr const char kRecordLine[] = "%14.7e %14.7e \n";
inline constexpr const char kWriteFailed[] = " Failed to write file: %s \n";
// There is no closing line feed, so the key wait follows on the same line.
inline constexpr const char kComplete[] = "\n\n Program complete. \n Press any key to exit.";

}  // namespace tool::text
