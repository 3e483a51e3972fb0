// EQN2VOLM: translates an equation source (.eqn) into a VOLM source (.vlm)
// for PARSE. The output is written only when the whole source translated:
// a source with faults leaves no output file behind.
#include "eqn2volm/vlm_translation.h"
#include "pal2volm/command_line.h"
#include "pal2volm/messages.h"
#include "translate/translator_main.h"

int main(int argc, char** argv) {
    const translate::translator program{
        {"eqn2volm", passlib::release_text("EQN2VOLM", "1.00"), pal2volm::usage_text, "",
         "Translates an equation source (.eqn) into a VOLM source (.vlm) for PARSE. Without -I\n"
         "it reads standard input, without -O it writes standard output; it asks for nothing.\n",
         {"volm-language.md"}},
        ".eqn",
        true,
        [](std::istream& in, const std::string& input_name, std::string& vlm) {
            return eqn2volm::translate_source(in, input_name, pal2volm::module_name_of(input_name), vlm);
        }};
    return translate::translator_main(argc, argv, program);
}
