// The compiled-in bike models. Every model shares the crf450(2011) geometry, wheels,
// fork and shock geometry, rider placement and pose; the engine class sets the masses,
// spring ranges, rebound damping, engine inertia, clutch, shift points and rider mass;
// each model adds its gearing, open-throttle curve and part files.
//
// Chosen values (everything but crf450(2011), which is the reference model, and the
// per-class values): gear ratios are tooth-count fractions stepping by 0.82..0.86;
// full-size open-throttle curves follow crf450's shape with their peak at 55-65% of the
// class's rev limit; every top gear keeps the clutch spring stable at the 1/128 s step
// (see the table test). The four rs50 models share one record but for their files and
// rev limit, and use the 125 part files; yz250f_se(2006) is yz250f(2007) with its own
// bike texture. Part-file stems carry no '-' so that skins can append "-colour".
#include <array>
#include <span>

#include "bike/bike.h"

namespace {

// Shared by all models; read by the bike drawing.
constexpr float POSE_TABLE[BIKE_POSE_TABLE_POINTS][3] = {
    {-1.456f, 0.875f, 0.01f},  {1.456f, 0.875f, 0.01f},  {-0.556f, 0.875f, 0.01f},
    {0.556f, 0.875f, 0.01f},   {-0.269f, -2.208f, 0.01f}, {0.269f, -2.208f, 0.01f},
    {-0.269f, -0.88f, 0.01f},  {0.269f, -0.88f, 0.01f},  {0.0f, -0.88f, 0.01f},
};

// Torque with the throttle closed, one point per 500 rpm. It is positive below 1500 rpm, 0 at 1500
// (index 3) and braking above that; index 20, 10000 rpm, gives -9.
constexpr float CLOSED_FOUR_STROKE[BIKE_TORQUE_POINTS] = {
    2,   2,   1,   0,   -1,  -1,  -2,  -2,  -3,  -3,  -4,  -4,  -5,  -5,  -6,  -6,  -7,
    -7,  -8,  -8,  -9,  -9,  -10, -10, -11, -11, -12, -12, -13, -13, -14, -14, -15, -15,
    -16, -16, -17, -17, -18, -18, -19, -19, -20, -20, -21, -21, -22, -22, -23, -23};
// Crosses zero at 1500 rpm like the four-stroke table but brakes less in the middle: -2.75 against
// -5 at 6000 rpm (index 12). From 11000 rpm (index 22) on, the two tables are equal.
constexpr float CLOSED_TWO_STROKE[BIKE_TORQUE_POINTS] = {
    2,   2,    1,    0,    -1,    -1.2f, -1.4f, -1.6f, -1.8f, -2,  -2.25f, -2.5f, -2.75f,
    -3,  -3.33f, -3.67f, -4, -5,   -6,    -7,    -8,    -9,    -10, -10,    -11,   -11,
    -12, -12,  -13,  -13,  -14,   -14,   -15,   -15,   -16,   -16, -17,    -17,   -18,
    -18, -19,  -19,  -20,  -20,   -21,   -21,   -22,   -22,   -23, -23};
// Point for point half of CLOSED_TWO_STROKE, for example -1.665 against -3.33 at 7000 rpm. The
// values are written out, so a change to that table has to be repeated here.
constexpr float CLOSED_FIFTY[BIKE_TORQUE_POINTS] = {
    1,    1,     0.5f,   0,     -0.5f, -0.6f, -0.7f, -0.8f, -0.9f, -1,    -1.125f, -1.25f,
    -1.375f, -1.5f, -1.665f, -1.835f, -2, -2.5f, -3,    -3.5f, -4,    -4.5f, -5,      -5,
    -5.5f, -5.5f, -6,     -6,    -6.5f, -6.5f, -7,    -7,    -7.5f, -7.5f, -8,      -8,
    -8.5f, -8.5f, -9,     -9,    -9.5f, -9.5f, -10,   -10,   -10.5f, -10.5f, -11,   -11,
    -11.5f, -11.5f};

// The values that models of one engine class have in common; make_spec copies them into each
// record. The constants below are filled by position, so a field added or moved here must be added
// or moved in all of them.
struct ClassValues {
  const char* engine_class;
  float frame_mass, fork_mass;
  // Spring rates are in lb/ft, where 1 kg/mm is about 671.97. In those units the ranges are round:
  // 376.3026 to 913.8778 is 0.56 to 1.36 kg/mm. Each class's fork range is 0.8 kg/mm wide and each
  // shock range 4 kg/mm wide.
  float fork_spring_min, fork_spring_max, fork_rebound;
  float swing_arm_mass;
  float shock_spring_min, shock_spring_max, shock_rebound;
  float engine_inertia, clutch_stiffness, clutch_damping;
  // In each class these rise in this order. The gap between the first two has to outlast a gear
  // step: cr125 leaving first at 12000 rpm drops to 12000 * 1.6 / 1.9285715, about 9956, still
  // above its 9400 downshift point. A wider step or closer points would put the engine in the
  // downshift range right after an upshift.
  float downshift_rpm, upshift_rpm, rev_limit_rpm;
  float rider_mass;
  // A bare pointer carries no length, and make_spec reads BIKE_TORQUE_POINTS values through it. A
  // shorter table would fail to compile, because the records are built in a constant expression.
  const float* closed_torque;
};

// Shock range 3.7 to 7.7 kg/mm, the stiffest of the classes, as is the fork range. 350sxf(2011)
// belongs here too, but its row replaces the engine inertia.
constexpr ClassValues CLASS_450F = {"450f", 4.735f, 0.703125f, 376.3026f, 913.8778f, 32,
                                    0.5025f, 2486.285f, 5174.161f, 650, 0.008850098f, 7500,
                                    0.75f, 6000, 10500, 12000, 5.46875f, CLOSED_FOUR_STROKE};
// Fork range 0.48 to 1.28 kg/mm, shock range 3.1 to 7.1 kg/mm. This class has the lowest rev
// limit, so its open-throttle curves are the shortest, with 21 points.
constexpr ClassValues CLASS_250 = {"250", 4.365625f, 0.75375f, 322.5451f, 860.1203f, 30,
                                   0.589375f, 2083.104f, 4770.979f, 600, 0.006835938f, 7500,
                                   0.75f, 6000, 9000, 10500, 5.46875f, CLOSED_TWO_STROKE};
// Fork range 0.5 to 1.3 kg/mm, shock range 3.3 to 7.3 kg/mm. The 13250 rpm limit falls between two
// curve points, so open torque reaches 0 at the next one, 13500 rpm.
constexpr ClassValues CLASS_250F = {"250f", 4.24f, 0.703125f, 335.9845f, 873.5597f, 30,
                                    0.504375f, 2217.498f, 4905.374f, 600, 0.004882813f, 7500,
                                    0.75f, 8000, 12500, 13250, 4.6875f, CLOSED_FOUR_STROKE};
// Fork range 0.48 to 1.28 kg/mm as in the 250 class, but a softer shock, 2.7 to 6.7 kg/mm. rm125
// replaces the rev limit in its row.
constexpr ClassValues CLASS_125 = {"125", 3.65375f, 0.7396875f, 322.5451f, 860.1203f, 30,
                                   0.541875f, 1814.316f, 4502.192f, 600, 0.004882813f, 7500,
                                   0.75f, 9400, 12000, 12750, 4.6875f, CLOSED_TWO_STROKE};
// Takes much of the 125 class: shock, swing arm, fork mass, shift points and rider mass are the
// same. The engine inertia is about a quarter of that class's, and the clutch spring is 1200
// instead of 7500.
constexpr ClassValues CLASS_50 = {"50", 3.34125f, 0.7396875f, 309.1057f, 846.6809f, 30,
                                  0.541875f, 1814.316f, 4502.192f, 600, 0.001190186f, 1200,
                                  1, 9400, 12000, 12750, 4.6875f, CLOSED_FIFTY};

// One model's drivetrain. The overall reduction in a gear is primary * ratio * rear / front
// sprocket: crf450(2011) in first has 2.7391305 * 1.8 * 48 / 13, about 18.2 engine turns per wheel
// turn.
struct Gearing {
  float primary_ratio, front_sprocket, rear_sprocket;
  float ratios[BIKE_GEARS];
};

// Open-throttle torque (lb ft) from 0 rpm up to the last point below the rev limit; the
// point at or above the limit is 0 and every later point 1 lb ft lower, from -10.
constexpr float OPEN_CRF450_2011[] = {5,    5,    5,    5,    5,    8,    11,   14.1f,
                                      22.2f, 22.5f, 28.1f, 32.7f, 33.5f, 34.6f, 34,   33.2f,
                                      32.2f, 31.1f, 29.3f, 27.3f, 26.2f, 24.7f, 22,   20};
// 24 points end at 11500 rpm, so make_spec puts the zero at 12000, the 450f limit. The peak, 35.2,
// is at index 14, 7000 rpm. Adding or dropping a point moves the engine's cut-off by 500 rpm.
constexpr float OPEN_KX450F_2011[] = {5.1f, 5.2f, 5.2f, 5.2f, 5.2f, 7.1f, 9.8f, 12.6f,
                                      18.1f, 22.8f, 24.2f, 29.5f, 33.9f, 34.1f, 35.2f, 34.7f,
                                      34,   32.1f, 30.5f, 29,   27.2f, 25.1f, 22.6f, 20.6f};
constexpr float OPEN_RMZ450_2011[] = {5,    5,    5,    5,    5,    6.8f, 9.4f, 12.4f,
                                      17.6f, 21.8f, 23.5f, 29,   32.6f, 32.7f, 34.1f, 33.6f,
                                      32.6f, 30.9f, 29.9f, 28.2f, 26.1f, 24.3f, 22.2f, 19.9f};
constexpr float OPEN_YZ450F_2011[] = {5.2f, 5.2f, 5.2f, 5.2f, 5.2f, 6.1f, 8.8f, 11.8f,
                                      14.4f, 21,   23.2f, 26.8f, 30.9f, 33.6f, 35,   35.8f,
                                      34.6f, 33.5f, 32.9f, 30.5f, 27.6f, 26.3f, 23.8f, 20.7f};
constexpr float OPEN_450SXF_2011[] = {5.3f, 5.3f, 5.3f, 5.3f, 5.3f, 7.1f, 10.2f, 13.3f,
                                      18.2f, 23,   25.4f, 30.6f, 33.8f, 34.9f, 36.1f, 35.4f,
                                      33.9f, 33.3f, 32.1f, 29.2f, 27.4f, 26.4f, 23.5f, 20.6f};
// Peaks at 28.4 (7500 rpm), well under the other 450f curves' 34 to 36, but needs the same 24
// points because it keeps the class's 12000 rpm limit.
constexpr float OPEN_350SXF_2011[] = {4.1f, 4.1f, 4.1f, 4.1f, 4.1f, 4.9f, 7.2f, 9.2f,
                                      11.2f, 16.9f, 18.7f, 20.8f, 24.2f, 27.2f, 27.8f, 28.4f,
                                      27.5f, 27.2f, 25.9f, 23.7f, 22.1f, 21.2f, 18.6f, 16.2f};
// 21 points end at 10000 rpm, which puts the zero exactly on the 250 class's 10500 rpm limit. The
// peak is 31.5 at 6500 rpm.
constexpr float OPEN_250SX_2012[] = {4.5f, 4.5f, 4.6f, 4.6f, 4.6f, 7.3f, 10.1f,
                                     12.7f, 20,   20.7f, 25.8f, 29.4f, 30.4f, 31.5f,
                                     30.6f, 29,   28,   25.7f, 23.5f, 20.8f, 18.4f};
constexpr float OPEN_CR250_2007[] = {4.3f, 4.4f, 4.4f, 4.4f, 5.2f, 8.2f, 11,
                                     16.2f, 19.6f, 23.6f, 27.7f, 28.8f, 30.2f, 29.7f,
                                     28.2f, 27.2f, 25.9f, 23.7f, 21.9f, 19.8f, 17.7f};
constexpr float OPEN_KX250_2006[] = {4.5f, 4.5f, 4.5f, 4.5f, 4.5f, 7.2f, 9.7f,
                                     12.4f, 20,   20.1f, 24.7f, 29.1f, 30.2f, 30.8f,
                                     29.5f, 29,   27.6f, 24.6f, 22.9f, 20.9f, 17.9f};
constexpr float OPEN_RM250_2008[] = {4.5f, 4.5f, 4.5f, 4.5f, 5.4f, 8.2f, 10.9f,
                                     16.7f, 20,   23.4f, 27.8f, 29.8f, 30.5f, 29.4f,
                                     28.7f, 28.1f, 25.9f, 23.5f, 22.5f, 20.3f, 17.5f};
constexpr float OPEN_YZ250_2012[] = {4.6f, 4.6f, 4.6f, 4.6f, 4.6f, 7.1f, 9.8f,
                                     12.9f, 20.1f, 20.1f, 25.3f, 29.9f, 30.1f, 31.2f,
                                     30.6f, 29.5f, 27.3f, 24.9f, 23.7f, 21,   17.8f};
// 27 points end at 13000 rpm, the last multiple of 500 below the 250f limit of 13250, and the zero
// follows at 13500. The peak is 20.8 at 8000 rpm.
constexpr float OPEN_CRF250_2009[] = {3,    3,    3,    3.1f, 3.1f, 3.1f, 4.6f, 6.1f, 7.5f,
                                      9.9f, 13.5f, 13.6f, 15.8f, 18.4f, 20.1f, 20.3f, 20.8f, 20.5f,
                                      20.2f, 19.2f, 18.5f, 17.8f, 16.6f, 15.6f, 14.7f, 13.4f, 12.1f};
constexpr float OPEN_KX250F_2009[] = {3,    3,    3.1f, 3.1f, 3.1f, 3.1f, 4.2f, 5.5f, 6.8f,
                                      8.4f, 12,   13.5f, 14.1f, 17.1f, 19.3f, 19.9f, 20.4f, 21.1f,
                                      20.8f, 19.8f, 19.4f, 18.8f, 17.1f, 16,   15.4f, 13.8f, 12.1f};
constexpr float OPEN_RMZ250_2009[] = {3,    3,    3.1f, 3.1f, 3.1f, 3.2f, 4.7f, 6,    7.5f,
                                      10.2f, 13.5f, 13.5f, 16.1f, 18.8f, 19.9f, 20.1f, 20.9f, 20.6f,
                                      19.9f, 19.2f, 19,   17.9f, 16.3f, 15.7f, 15.1f, 13.3f, 11.9f};
constexpr float OPEN_YZ250F_2009[] = {3,    3.1f, 3.1f, 3.1f, 3.1f, 3.2f, 4.6f, 6,    7.6f,
                                      10.2f, 13.4f, 13.5f, 16.4f, 18.8f, 19.8f, 20.3f, 21,   20.7f,
                                      19.8f, 19.5f, 19.2f, 17.7f, 16.3f, 16,   15.2f, 13.2f, 12};
constexpr float OPEN_CRF250_2008[] = {2.9f, 3,    3,    3,    3,    3.1f, 4.4f, 5.9f, 7.5f,
                                      9.8f, 12.9f, 13.2f, 15.9f, 18,   19.1f, 19.9f, 20.3f, 19.8f,
                                      19.3f, 19.1f, 18.4f, 17,   16,   15.6f, 14.5f, 12.7f, 11.8f};
constexpr float OPEN_KX250F_2008[] = {3,    3,    3,    3,    3,    3.1f, 4.5f, 6,    7.6f,
                                      9.9f, 13.1f, 13.6f, 16.1f, 18.1f, 19.6f, 20.3f, 20.7f, 20,
                                      19.9f, 19.5f, 18.5f, 17.3f, 16.5f, 15.8f, 14.6f, 13.1f, 12.1f};
constexpr float OPEN_RMZ250_2008[] = {3,    3,    3,    3,    3,    3,    4,    5.4f, 6.8f,
                                      8,    11.5f, 13.4f, 13.9f, 16.2f, 18.7f, 19.8f, 19.8f, 20.5f,
                                      20.2f, 19.7f, 18.6f, 17.9f, 17,   15.7f, 14.6f, 13.3f, 12};
constexpr float OPEN_YZ250F_2008[] = {3,    3,    3,    3,    3,    3.5f, 5.1f, 6.8f, 8.2f,
                                      12.1f, 13.5f, 15.3f, 17.6f, 19.5f, 20.2f, 20.6f, 20,   19.9f,
                                      19.6f, 18.6f, 17.7f, 17.1f, 16.2f, 15.2f, 14.3f, 13.2f, 11.9f};
// 26 points end at 12500 rpm; the zero follows at 13000, the first point above the 125 class's
// 12750 limit.
constexpr float OPEN_CR125[] = {2.2f, 2.2f, 2.2f, 2.2f, 2.2f, 2.7f, 3.9f, 5,    6.1f,
                                9.2f, 10.1f, 11.3f, 13.1f, 14.8f, 15.1f, 15.4f, 15,   15,
                                14.4f, 13.6f, 13,   12.3f, 11.6f, 10.8f, 9.9f, 9};
constexpr float OPEN_KX125[] = {2.1f, 2.2f, 2.2f, 2.2f, 2.2f, 2.3f, 3.4f, 4.3f, 5.4f,
                                7.3f, 9.8f, 9.8f, 11.6f, 13.6f, 14.4f, 14.5f, 15.1f, 14.9f,
                                14.3f, 13.7f, 13.4f, 12.4f, 11.4f, 10.9f, 9.9f, 8.7f};
// Two points longer than the other 125 curves because rm125 revs to 13750: the last value is at
// 13500 rpm and the zero at 14000. The length here and the limit in the model's row have to change
// together.
constexpr float OPEN_RM125[] = {2.2f, 2.2f, 2.2f, 2.2f, 2.2f, 2.2f, 3,    3.9f, 5,    6.1f,
                                8.4f, 9.7f, 10.4f, 12.3f, 13.6f, 14.4f, 14.9f, 15.2f, 14.7f, 14.6f,
                                14.4f, 13.6f, 12.7f, 12.1f, 11.6f, 10.7f, 9.6f, 8.9f};
constexpr float OPEN_YZ125[] = {2.3f, 2.3f, 2.3f, 2.3f, 2.3f, 2.7f, 3.8f, 5,    6.3f,
                                9.3f, 10,   11.5f, 13.7f, 14.8f, 15,   15.6f, 15.4f, 14.8f,
                                14.4f, 14.2f, 13.3f, 12.1f, 11.8f, 11.3f, 9.9f, 8.9f};
constexpr float OPEN_125SX[] = {2.3f, 2.3f, 2.3f, 2.3f, 2.3f, 2.4f, 3.5f, 4.6f, 5.8f,
                                7.6f, 10.1f, 10.4f, 12.4f, 13.9f, 15.1f, 15.6f, 15.9f, 15.3f,
                                15.2f, 14.8f, 13.8f, 12.8f, 12.3f, 11.6f, 10.1f, 9.1f};
constexpr float OPEN_CRF250_2007[] = {2.9f, 2.9f, 2.9f, 2.9f, 2.9f, 2.9f, 4.4f, 5.9f, 7.2f,
                                      9.4f, 12.8f, 13.1f, 15.3f, 17.4f, 19.1f, 19.5f, 19.9f, 19.4f,
                                      19.3f, 18.6f, 17.6f, 16.8f, 15.9f, 15,   14,   12.7f, 11.7f};
constexpr float OPEN_KX250F_2007[] = {2.9f, 2.9f, 2.9f, 3,    3,    3.5f, 5,    6.6f, 8,
                                      11.9f, 13.2f, 15,   17.2f, 19.1f, 19.8f, 20.2f, 19.6f, 19.5f,
                                      19.2f, 18.3f, 17.4f, 16.7f, 15.9f, 14.9f, 14,   12.9f, 11.7f};
constexpr float OPEN_RMZ250_2007[] = {2.9f, 2.9f, 2.9f, 2.9f, 2.9f, 3,    4.5f, 5.9f, 7.2f,
                                      9.7f, 13.1f, 13.1f, 15.3f, 18,   19.4f, 19.4f, 20.1f, 19.8f,
                                      19.4f, 18.4f, 18.1f, 17.3f, 15.8f, 15,   14.4f, 12.9f, 11.5f};
// Read by two rows, yz250f(2007) and yz250f_se(2006), so an edit changes both.
constexpr float OPEN_YZ250F_2007[] = {2.9f, 2.9f, 3,    3,    3,    3.1f, 4.5f, 5.8f, 7.3f,
                                      9.9f, 13.1f, 13.1f, 15.6f, 18.3f, 19.3f, 19.5f, 20.3f, 20,
                                      19.3f, 18.7f, 18.5f, 17.3f, 15.8f, 15.3f, 14.7f, 12.9f, 11.6f};
// The rs50 curve ends at the class's 12750 rpm limit; rs50rm shares it.
constexpr float OPEN_RS50[] = {0.622f, 0.622f, 0.627f, 0.631f, 0.631f, 0.631f, 0.67f,
                               0.925f, 1.158f, 1.427f, 1.721f, 2.288f, 2.733f, 2.811f,
                               3.252f, 3.625f, 3.997f, 4.182f, 4.226f, 4.312f, 4.146f,
                               4.025f, 3.659f, 3.261f, 2.971f, 2.529f};

// Fills the sixth slot of five-speed boxes. It must stay at or below 0, since that is how a
// missing gear is recognised; a positive filler would become a gear the rider can select.
constexpr float NO_GEAR = -1;
// The decimals are tooth fractions: 2.7391305 is 63/23 and 1.4705882 is 25/17. Ratios fall from
// first gear to last, so a higher gear index means a lower engine speed at the same road speed.
constexpr Gearing GEARING_CRF450_2011 = {2.7391305f, 13, 48, {1.8f, 1.4705882f, 1.2352941f, 1.05f, 0.9090909f, NO_GEAR}};
constexpr Gearing GEARING_KX450F_2011 = {2.2727273f, 13, 50, {1.75f, 1.4545455f, 1.2222222f, 1.0384616f, 0.8928571f, NO_GEAR}};
constexpr Gearing GEARING_RMZ450_2011 = {2.6842105f, 13, 48, {1.8571429f, 1.5238096f, 1.28f, 1.0952381f, 0.9411765f, NO_GEAR}};
constexpr Gearing GEARING_YZ450F_2011 = {2.3181818f, 13, 49, {1.7857143f, 1.4782609f, 1.25f, 1.0625f, 0.9130435f, NO_GEAR}};
constexpr Gearing GEARING_450SXF_2011 = {2.375f, 13, 48, {1.8571429f, 1.5384616f, 1.2916666f, 1.0967742f, 0.9411765f, NO_GEAR}};
constexpr Gearing GEARING_350SXF_2011 = {2.6551724f, 13, 50, {2, 1.6666666f, 1.4f, 1.1818182f, 1, NO_GEAR}};
constexpr Gearing GEARING_250SX_2012 = {2.6875f, 14, 50, {1.8f, 1.5f, 1.2592592f, 1.0714285f, 0.92f, NO_GEAR}};
constexpr Gearing GEARING_CR250_2007 = {2.8235295f, 13, 48, {1.7857143f, 1.4782609f, 1.24f, 1.0526316f, 0.9f, NO_GEAR}};
constexpr Gearing GEARING_KX250_2006 = {2.857143f, 14, 50, {1.8571429f, 1.5238096f, 1.28f, 1.0869565f, 0.93333334f, NO_GEAR}};
constexpr Gearing GEARING_RM250_2008 = {2.9411764f, 13, 49, {1.8333334f, 1.5217391f, 1.2857143f, 1.0909091f, 0.9375f, NO_GEAR}};
constexpr Gearing GEARING_YZ250_2012 = {2.8461538f, 14, 48, {1.7857143f, 1.4782609f, 1.24f, 1.0588235f, 0.9090909f, NO_GEAR}};
constexpr Gearing GEARING_CRF250_2009 = {3.3913043f, 13, 48, {2, 1.6666666f, 1.4f, 1.1904762f, 1, NO_GEAR}};
constexpr Gearing GEARING_KX250F_2009 = {3.3529413f, 13, 49, {2.142857f, 1.7647059f, 1.4782609f, 1.2592592f, 1.08f, NO_GEAR}};
constexpr Gearing GEARING_RMZ250_2009 = {3.3529413f, 13, 48, {2.142857f, 1.7777778f, 1.5f, 1.2666667f, 1.0869565f, NO_GEAR}};
constexpr Gearing GEARING_YZ250F_2009 = {3.3125f, 13, 49, {2, 1.6428572f, 1.375f, 1.1666666f, 1, NO_GEAR}};
constexpr Gearing GEARING_CRF250_2008 = {3.3913043f, 13, 49, {2, 1.6666666f, 1.4090909f, 1.2f, 1, NO_GEAR}};
constexpr Gearing GEARING_KX250F_2008 = {3.3529413f, 13, 50, {2.142857f, 1.7777778f, 1.5f, 1.2727273f, 1.0869565f, NO_GEAR}};
constexpr Gearing GEARING_RMZ250_2008 = {3.3529413f, 13, 49, {2.142857f, 1.7647059f, 1.4782609f, 1.2592592f, 1.08f, NO_GEAR}};
constexpr Gearing GEARING_YZ250F_2008 = {3.3125f, 13, 48, {2.0714285f, 1.7222222f, 1.4444444f, 1.2272727f, 1.0526316f, NO_GEAR}};
// The one five-speed box in the 125 class; the other four models of the class have a real sixth
// gear.
constexpr Gearing GEARING_CR125 = {3.3f, 13, 50, {1.9285715f, 1.6f, 1.3461539f, 1.1428572f, 0.9677419f, NO_GEAR}};
constexpr Gearing GEARING_KX125 = {3.3125f, 13, 49, {2, 1.6666666f, 1.4f, 1.1818182f, 1, 0.85714287f}};
constexpr Gearing GEARING_RM125 = {3.357143f, 13, 50, {2.0714285f, 1.7f, 1.4285715f, 1.2068965f, 1.0322581f, 0.88461536f}};
constexpr Gearing GEARING_YZ125 = {3.2631578f, 13, 49, {2, 1.6666666f, 1.3913044f, 1.1764706f, 1, 0.85714287f}};
constexpr Gearing GEARING_125SX = {3.2142856f, 13, 50, {2, 1.6428572f, 1.3809524f, 1.1666666f, 1, 0.85714287f}};
constexpr Gearing GEARING_CRF250_2007 = {3.3913043f, 13, 50, {2, 1.6666666f, 1.4f, 1.2f, 1, NO_GEAR}};
constexpr Gearing GEARING_KX250F_2007 = {3.3529413f, 13, 48, {2.142857f, 1.7647059f, 1.4782609f, 1.2592592f, 1.08f, NO_GEAR}};
constexpr Gearing GEARING_RMZ250_2007 = {3.3529413f, 13, 50, {2.142857f, 1.7777778f, 1.5f, 1.2727273f, 1.0909091f, NO_GEAR}};
constexpr Gearing GEARING_YZ250F_2007 = {3.3125f, 13, 50, {2, 1.65f, 1.3846154f, 1.1764706f, 1, NO_GEAR}};
// Shared by all four rs50 models. First gear is much shorter than cr125's: 3.6 * 2.2 * 52 / 14 is
// about 29.4 overall, against 3.3 * 1.9285715 * 50 / 13, about 24.5.
constexpr Gearing GEARING_RS50 = {3.6f, 14, 52, {2.2f, 1.8125f, 1.5217391f, 1.2857143f, 1.0909091f, 0.9375f}};

// The model's own part files, in part-file order.
struct ModelFiles {
  const char* frame_model;
  // The one name a row can choose freely; the macros below derive the others from the stem.
  const char* bike_texture;
  const char* fork_upper_model;
  const char* fork_lower_model;
  const char* swing_arm_model;
  const char* side_plates_model;
  const char* front_plate_model;
};
// Builds the names by joining adjacent string literals, so stem must itself be a literal, not a
// variable: "crf450" gives "@crf450_frame.wd". The values are positional and have to follow the
// field order of ModelFiles.
#define MODEL_FILES_WITH_TEXTURE(stem, texture)                                          \
  ModelFiles {                                                                           \
    "@" stem "_frame.wd", texture, "@" stem "_fork_upper.wd", "@" stem "_fork_lower.wd", \
        "@" stem "_swingarm.wd", "@" stem "_side_plates.wd", "@" stem "_front_plate.wd"  \
  }
// The usual case, with the texture named after the stem too. Several rows may use one stem: rs50cr
// passes "cr125" and so gets cr125's models and "@cr125.png".
#define MODEL_FILES(stem) MODEL_FILES_WITH_TEXTURE(stem, "@" stem ".png")

// What sets one model apart from its class. Class values and gearing are held by pointer so that
// rows can share them, while the last two members let a single row replace a class value.
struct ModelRow {
  const char* name;
  const ClassValues* class_values;
  const Gearing* gearing;
  // A span rather than a pointer because the number of points matters: make_spec takes the place
  // of the zero from its size.
  std::span<const float> open_torque;
  ModelFiles files;
  float engine_inertia = 0;  // 0: the class's
  float rev_limit_rpm = 0;   // 0: the class's
};

// One row per model, in menu order; row i becomes MODELS[i]. Order also matters to the name
// fallback, which takes the first match: cr125 for "125", kx250f(2009) for "250f" and crf450(2011)
// otherwise. In "0, 13750" the 0 keeps the class inertia so that the rev limit after it can be
// set. rs50rm has that limit but the shared 26-point curve, so its open torque is 0 at 13000 rpm
// and -10 at 13500. A missing row would leave null pointers, which make_spec cannot read in a
// constant expression, so the build fails.
constexpr ModelRow ROWS[BIKESPEC_COUNT] = {
    {"crf450(2011)", &CLASS_450F, &GEARING_CRF450_2011, OPEN_CRF450_2011, MODEL_FILES("crf450")},
    {"kx450f(2011)", &CLASS_450F, &GEARING_KX450F_2011, OPEN_KX450F_2011, MODEL_FILES("kx450f")},
    {"rmz450(2011)", &CLASS_450F, &GEARING_RMZ450_2011, OPEN_RMZ450_2011, MODEL_FILES("rmz450")},
    {"yz450f(2011)", &CLASS_450F, &GEARING_YZ450F_2011, OPEN_YZ450F_2011, MODEL_FILES("yz450f")},
    {"450sxf(2011)", &CLASS_450F, &GEARING_450SXF_2011, OPEN_450SXF_2011, MODEL_FILES("450sxf")},
    {"350sxf(2011)", &CLASS_450F, &GEARING_350SXF_2011, OPEN_350SXF_2011, MODEL_FILES("350sxf"),
     0.006835938f},
    {"250sx(2012)", &CLASS_250, &GEARING_250SX_2012, OPEN_250SX_2012, MODEL_FILES("250sx")},
    {"cr250(2007)", &CLASS_250, &GEARING_CR250_2007, OPEN_CR250_2007, MODEL_FILES("cr250")},
    {"kx250(2006)", &CLASS_250, &GEARING_KX250_2006, OPEN_KX250_2006, MODEL_FILES("kx250")},
    {"rm250(2008)", &CLASS_250, &GEARING_RM250_2008, OPEN_RM250_2008, MODEL_FILES("rm250")},
    {"yz250(2012)", &CLASS_250, &GEARING_YZ250_2012, OPEN_YZ250_2012, MODEL_FILES("yz250")},
    {"crf250(2009)", &CLASS_250F, &GEARING_CRF250_2009, OPEN_CRF250_2009, MODEL_FILES("crf250_2009")},
    {"kx250f(2009)", &CLASS_250F, &GEARING_KX250F_2009, OPEN_KX250F_2009, MODEL_FILES("kx250f_2009")},
    {"rmz250(2009)", &CLASS_250F, &GEARING_RMZ250_2009, OPEN_RMZ250_2009, MODEL_FILES("rmz250_2009")},
    {"yz250f(2009)", &CLASS_250F, &GEARING_YZ250F_2009, OPEN_YZ250F_2009, MODEL_FILES("yz250f_2009")},
    {"crf250(2008)", &CLASS_250F, &GEARING_CRF250_2008, OPEN_CRF250_2008, MODEL_FILES("crf250_2008")},
    {"kx250f(2008)", &CLASS_250F, &GEARING_KX250F_2008, OPEN_KX250F_2008, MODEL_FILES("kx250f_2008")},
    {"rmz250(2008)", &CLASS_250F, &GEARING_RMZ250_2008, OPEN_RMZ250_2008, MODEL_FILES("rmz250_2008")},
    {"yz250f(2008)", &CLASS_250F, &GEARING_YZ250F_2008, OPEN_YZ250F_2008, MODEL_FILES("yz250f_2008")},
    {"cr125", &CLASS_125, &GEARING_CR125, OPEN_CR125, MODEL_FILES("cr125")},
    {"kx125", &CLASS_125, &GEARING_KX125, OPEN_KX125, MODEL_FILES("kx125")},
    {"rm125", &CLASS_125, &GEARING_RM125, OPEN_RM125, MODEL_FILES("rm125"), 0, 13750},
    {"yz125", &CLASS_125, &GEARING_YZ125, OPEN_YZ125, MODEL_FILES("yz125")},
    {"125sx", &CLASS_125, &GEARING_125SX, OPEN_125SX, MODEL_FILES("125sx")},
    {"crf250(2007)", &CLASS_250F, &GEARING_CRF250_2007, OPEN_CRF250_2007, MODEL_FILES("crf250_2007")},
    {"kx250f(2007)", &CLASS_250F, &GEARING_KX250F_2007, OPEN_KX250F_2007, MODEL_FILES("kx250f_2007")},
    {"rmz250(2007)", &CLASS_250F, &GEARING_RMZ250_2007, OPEN_RMZ250_2007, MODEL_FILES("rmz250_2007")},
    {"yz250f(2007)", &CLASS_250F, &GEARING_YZ250F_2007, OPEN_YZ250F_2007, MODEL_FILES("yz250f_2007")},
    {"yz250f_se(2006)", &CLASS_250F, &GEARING_YZ250F_2007, OPEN_YZ250F_2007,
     MODEL_FILES_WITH_TEXTURE("yz250f_2007", "@yz250f_se.png")},
    {"rs50cr", &CLASS_50, &GEARING_RS50, OPEN_RS50, MODEL_FILES("cr125")},
    {"rs50kx", &CLASS_50, &GEARING_RS50, OPEN_RS50, MODEL_FILES("kx125")},
    {"rs50rm", &CLASS_50, &GEARING_RS50, OPEN_RS50, MODEL_FILES("rm125"), 0, 13750},
    {"rs50yz", &CLASS_50, &GEARING_RS50, OPEN_RS50, MODEL_FILES("yz125")},
};

// Arrays cannot be assigned as a whole, hence this helper. Taking the array by reference keeps its
// length, so passing one that does not have three elements is a compile error instead of a partial
// write.
template <int N>
constexpr void copy3(float (&to)[N], float x, float y, float z) {
  static_assert(N == 3);
  to[0] = x;
  to[1] = y;
  to[2] = z;
}

// The shared geometry and parts are crf450(2011)'s.
constexpr BikeSpec make_spec(const ModelRow& row) {
  const ClassValues& c = *row.class_values;
  // The braces zero every field, so a field added to BikeSpec but not set below is 0 or null in
  // all models, with no error.
  BikeSpec s{};
  s.name = row.name;
  s.engine_class = c.engine_class;
  // Order: axle position, ring radius, tyre radius, ring mass, hub radius, hub mass. The outer
  // radius is 0.8333 + 0.3333, about 1.167 ft, so with the axle at 1.09 the tyre reaches about
  // 0.077 ft below y = 0 in the reference pose.
  s.front_wheel = {{0, 1.09f, 1.11f}, 0.8333333f, 0.3333333f, 0.40625f, 0.5f, 0.15625f};
  // Outer radius 0.75 + 0.3333, about 1.083 ft, which reaches about 0.043 ft below y = 0. The z
  // difference to the front axle, 6 - 1.11, makes a wheelbase of 4.89 ft.
  s.rear_wheel = {{0, 1.04f, 6}, 0.75f, 0.3333333f, 0.46875f, 0.5f, 0.3125f};
  copy3(s.frame_position, 0, 1.98f, 3.6f);
  s.frame_mass = c.frame_mass;
  copy3(s.frame_box, 0.8333333f, 1.6666666f, 1.6666666f);
  copy3(s.fork_upper_position, 0, 2.9f, 2.16f);
  copy3(s.swing_arm_position, 0, 1.34f, 4.99f);
  // In (y, z) the pivot (1.58, 4.17), the swing arm position (1.34, 4.99) and the rear axle (1.04,
  // 6) lie almost on one line; moving one of them alone would bend it.
  copy3(s.swing_arm_pivot, 0, 1.58f, 4.17f);
  copy3(s.fork_lower_position, 0, 1.77f, 1.59f);
  s.fork_leg_spacing = 0.8333333f;
  s.fork_length = 3;
  s.fork_mass = c.fork_mass;
  s.fork_spring_min = c.fork_spring_min;
  s.fork_spring_max = c.fork_spring_max;
  s.fork_preload_min = 0;
  s.fork_preload_max = 0.08333334f;
  // The range runs downwards, from 5 inches to 3, and bike_lerp handles that unchanged: x = 0.5
  // gives 0.4166667 - 0.1666667 * 0.5, about 0.333 ft. Swapping the two would reverse the setting.
  s.fork_oil_level_min = 0.4166667f;
  s.fork_oil_level_max = 0.25f;
  // Damping values here are bases that the setup factors of 0 to 2 multiply, so the fork's
  // compression damping can reach 120 lb per ft/s.
  s.fork_compression = 60;
  s.fork_rebound = c.fork_rebound;
  s.fork_travel = 1;
  s.swing_arm_mass = c.swing_arm_mass;
  s.shock_spring_min = c.shock_spring_min;
  s.shock_spring_max = c.shock_spring_max;
  s.shock_preload_min = 0;
  s.shock_preload_max = 0.0275f;
  s.shock_compression = 800;
  s.shock_rebound = c.shock_rebound;
  s.max_swing_arm_angle = 0.55f;
  // Both ends are equal, so the leverage does not change between the extended and the compressed
  // shock.
  s.shock_leverage_extended = 0.6153846f;
  s.shock_leverage_compressed = 0.6153846f;
  s.primary_ratio = row.gearing->primary_ratio;
  s.front_sprocket = row.gearing->front_sprocket;
  s.rear_sprocket = row.gearing->rear_sprocket;
  for (int g = 0; g < BIKE_GEARS; g++) s.gear_ratios[g] = row.gearing->ratios[g];
  // 0 in the row means no override. Only 350sxf(2011) sets one, taking 0.006835938 in place of its
  // class's 0.008850098.
  s.engine_inertia = row.engine_inertia > 0 ? row.engine_inertia : c.engine_inertia;
  s.clutch_stiffness = c.clutch_stiffness;
  s.clutch_damping = c.clutch_damping;
  // The index of the first point after the curve, which is where the torque becomes 0: 24 points
  // give index 24, 12000 rpm.
  const int zero = int(row.open_torque.size());
  for (int i = 0; i < BIKE_TORQUE_POINTS; i++) {
    s.closed_torque[i] = c.closed_torque[i];
    // Past the zero, torque falls by 1 per point. With zero = 24, index 25 gives -9 - 1 = -10 and
    // index 49 gives -9 - 25 = -34. The i < zero test comes first so that the span is not read
    // beyond its end.
    s.open_torque[i] = i < zero ? row.open_torque[i] : i == zero ? 0.0f : float(-9 - (i - zero));
  }
  s.downshift_rpm = c.downshift_rpm;
  s.upshift_rpm = c.upshift_rpm;
  // Changing this number alone does not move the point where the engine stops pulling; the length
  // of the open-throttle curve does that.
  s.rev_limit_rpm = row.rev_limit_rpm > 0 ? row.rev_limit_rpm : c.rev_limit_rpm;
  copy3(s.legacy_rider_axis, 0, 0.08333334f, 0.08333334f);
  copy3(s.rider_position, 0, 4.5f, 4.12f);
  s.legacy_rider_offset_min = -0.6666667f;
  s.legacy_rider_offset_max = 0.5f;
  s.rider_mass = c.rider_mass;
  const ModelFiles& f = row.files;
  // The order must match BikePartFile, which indexes the result: entry 2, for instance, has to be
  // the bike texture. Leaving an entry out compiles, but shifts the later files by one and leaves
  // null at the end.
  const char* files[BIKE_PART_FILES] = {
      f.frame_model,       "@generic_frame.shp", f.bike_texture,    f.fork_upper_model,
      "@generic_fork_upper.shp", f.fork_lower_model, "@generic_fork_lower.shp",
      f.swing_arm_model,   "@generic_swingarm.shp", "@front_wheel.wd", "@front_wheel.shp",
      "@rear_wheel.wd",    "@rear_wheel.shp",    "@wheels.png",     "@rider_head.wd",
      "@rider_head.png",   "@rider_body.wd",     "@rider_body_fp.wd", "@generic_rider.shp",
      "@rider_body.png",   f.side_plates_model,  f.front_plate_model, "@rider_plate.wd"};
  for (int i = 0; i < BIKE_PART_FILES; i++) s.part_files[i] = files[i];
  // Left and right points mirror each other in x, left being negative, so edit them in pairs. The
  // last four numbers are the upper arm, forearm, thigh and shin: a straight arm spans 2.05 ft and
  // a straight leg 3.029 ft.
  s.pose = {{0, 0.808383f, -0.9433694f},
            {-0.556f, 0.5803751f, -0.6545141f},
            {0.556f, 0.5803751f, -0.6545141f},
            {-0.269f, -0.5708867f, 0.6706067f},
            {0.269f, -0.5708867f, 0.6706067f},
            {-1.097f, 1.145f, 0.753f},
            {1.097f, 1.145f, 0.753f},
            {-0.6f, -0.557f, 0.584f},
            {0.6f, -0.557f, 0.584f},
            0.9f,
            1.15f,
            1.328f,
            1.701f};
  // Only the address is stored, so copies of a record share the one static table. The defaulted ==
  // of BikeSpec likewise compares this address, not the points, and treats the name strings the
  // same way.
  s.pose_table = POSE_TABLE;
  return s;
}

// Built at compile time, so the records are complete before any start-up code runs and can be read
// from other static initialisers. A bad index or null pointer met while building them stops the
// build.
constexpr std::array<BikeSpec, BIKESPEC_COUNT> MODELS = [] {
  std::array<BikeSpec, BIKESPEC_COUNT> models{};
  for (int i = 0; i < BIKESPEC_COUNT; i++) models[i] = make_spec(ROWS[i]);
  return models;
}();

}  // namespace

// Lists the records in row order with a closing null, so it can be walked by count or up to the
// null. A new model needs a larger BIKESPEC_COUNT, a row in ROWS and an entry here; without the
// entry the last slot is also null and a walk to the null ends one model early.
const BikeSpec* const bikespec_table[BIKESPEC_COUNT + 1] = {
    &MODELS[0],  &MODELS[1],  &MODELS[2],  &MODELS[3],  &MODELS[4],  &MODELS[5],  &MODELS[6],
    &MODELS[7],  &MODELS[8],  &MODELS[9],  &MODELS[10], &MODELS[11], &MODELS[12], &MODELS[13],
    &MODELS[14], &MODELS[15], &MODELS[16], &MODELS[17], &MODELS[18], &MODELS[19], &MODELS[20],
    &MODELS[21], &MODELS[22], &MODELS[23], &MODELS[24], &MODELS[25], &MODELS[26], &MODELS[27],
    &MODELS[28], &MODELS[29], &MODELS[30], &MODELS[31], &MODELS[32], nullptr};
