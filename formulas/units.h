// The units a formula page offers for its inputs. Each formula converts to its base unit first
// (the unit its constant is given in).
#pragma once

namespace kolibra::formulas {

enum class AreaUnit { kSquareMillimetres, kSquareDecimetres, kSquareMetres };  // base: dm²
enum class MassUnit { kGrams, kKilograms };                                    // base: g
enum class ChordUnit { kMillimetres, kMetres };                                // base: m
enum class SpeedUnit { kMetresPerSecond, kKilometresPerHour };                 // base: m/s

}  // namespace kolibra::formulas
