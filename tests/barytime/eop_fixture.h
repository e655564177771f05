// eop_fixture.h - IERS Earth orientation lines as published, for the
// tests: EOP 14 C04 around the leap second that ended 2016 (with the
// file's header), the same days in the 20 C04 layout, and finals2000A
// days of 2016 with and without Bulletin B values.
#ifndef TESTS_BARYTIME_EOP_FIXTURE_H
#define TESTS_BARYTIME_EOP_FIXTURE_H

#include <string>

namespace {

// EOP 14 C04, its header and the days around the leap second that ended 2016.
const std::string c04_header =
    "               EARTH ORIENTATION PARAMETER (EOP) PRODUCT CENTER CENTER (PARIS OBSERVATORY)\n"
    "                                    EOP (IERS) 14 C04 TIME SERIES                 \n"
    "             FORMAT(3(I4),I7,2(F11.6),2(F12.7),2(F11.6),2(F11.6),2(F11.7),2(F12.6))\n"
    "##################################################################################\n"
    "  \n"
    "      Date      MJD      x          y        UT1-UTC       LOD         dX        dY  \n"
    "                         \"          \"           s           s          \"         \"  \n"
    "     (0h UTC)\n"
    "\n";
const std::string c04_days =
    "2016  12  30  57752   0.082873   0.263556  -0.4069175   0.0008525  -0.000025  -0.000111   0.000059   0.000045  0.0000088  0.0000138    0.000044    0.000041\n"
    "2016  12  31  57753   0.081284   0.263013  -0.4077492   0.0009173  -0.000032  -0.000127   0.000059   0.000045  0.0000088  0.0000139    0.000045    0.000041\n"
    "2017   1   1  57754   0.080406   0.263110   0.5912977   0.0010160  -0.000041  -0.000127   0.000060   0.000045  0.0000116  0.0000140    0.000046    0.000042\n"
    "2017   1   2  57755   0.080234   0.263612   0.5901980   0.0011845  -0.000051  -0.000127   0.000059   0.000044  0.0000163  0.0000138    0.000043    0.000040\n";
// The same days in the 20 C04 layout: the hour before the MJD.
const std::string c04_20_days =
    "# YR  MM  DD  HH       MJD        x(\")        y(\")  UT1-UTC(s)\n"
    "2016  12  30  00  57752.00    0.082873    0.263556  -0.4069175\n"
    "2016  12  31  00  57753.00    0.081284    0.263013  -0.4077492\n"
    "2017  01  01  00  57754.00    0.080406    0.263110   0.5912977\n"
    "2017  01  02  00  57755.00    0.080234    0.263612   0.5901980\n";
// finals2000A: two days with Bulletin B values, one without, one past the
// predictions (CR LF line ends, as files fetched from some mirrors have).
const std::string finals_days =
    "16 229 57447.00 I -0.024219 0.000023  0.352784 0.000020  I-0.0187707 0.0000062  1.6716 0.0053  I    -0.111    0.119    -0.105    0.027 -0.024254  0.352863 -0.0186952    -0.119    -0.203  \r\n"
    "16 3 1 57448.00 I -0.024807 0.000023  0.354400 0.000014  I-0.0203703 0.0000084  1.5743 0.0046  I    -0.088    0.119    -0.125    0.011 -0.024918  0.354451 -0.0203678    -0.114    -0.214  \r\n"
    "16 3 2 57449.00 I -0.024651 0.000025  0.355942 0.000020  I-0.0219780 0.0000067  1.6532 0.0052  I    -0.055    0.119    -0.125    0.049                                                     \r\n"
    "16 3 3 57450.00                                                                                                                                                                            \r\n";

} // namespace

#endif
