// Part names as they stand on the chips, and the mode of a GAL16V8 or
// GAL20V8 chosen from the design.
//
// The library has one description per mode of the GAL16V8 and GAL20V8
// (_R, _R6, _R4 registered, _C complex, _S simple). A design that names the
// chip ("GAL16V8", "ATF16V8BQL", "GAL16V8D-15LP", "PALCE20V8H-25") gets the
// mode its equations need, the way GAL assemblers choose it: registered when
// an output is registered, else complex when simple mode cannot give the
// design (an enable equation, a pin read back that has no feedback in
// simple mode), else simple. The mode descriptions themselves say which
// cells are registered, which have enable terms and which can be read, so
// the choice follows the library.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "parse/design.h"

namespace parse {

// What a part name of a design stands for.
struct part_resolution {
    std::string description;  // the name to load: as written, or the library's name for a chip marking
    std::string family;       // "GAL16V8" or "GAL20V8" when the design's equations choose the mode
};

part_resolution resolve_part_name(const std::string& written);

// What the equations of a design do with one pin of a GAL16V8/20V8.
struct pin_use {
    std::string name;
    int first_equation = -1;   // order of the first equation that drives the pin
    bool registered = false;   // written with ':='
    bool combinatorial = false;  // written with '='
    bool enabled = false;      // has an enable equation
    bool read = false;         // read on a right side
};

struct mode_choice {
    bool fits = false;
    std::string description;     // the chosen mode's part, when it fits
    std::vector<std::string> note;   // arguments of m_gal_mode_chosen
    std::vector<std::string> error;  // arguments of m_gal_no_mode
};

// Chooses the mode of device `device` (written `written`, of `family`) for
// the pins' uses; `load` gives the description of a mode.
mode_choice choose_gal_mode(const std::string& device, const std::string& written, const std::string& family,
                            const std::map<int, pin_use>& uses, const device_provider& load);

// The note that says which 22V10 a name gave and which name gives the
// other (message number and arguments); nothing for other parts.
std::optional<std::pair<int, std::vector<std::string>>> twin_22v10_note(const std::string& device,
                                                                        const std::string& written,
                                                                        const device_info& info,
                                                                        const device_provider& load);

}  // namespace parse
