/*
 * Builds the pass's options from the parsed command line and later merges in flags given as text.
 * Every option set on the command line is marked as given, and apply_flag leaves marked options
 * alone, so the command line wins. Flags reuse the common parser, which works on global state;
 * that state is saved before the parse and put back afterwards.
 */
#include "arraygen/options.h"

#include "arraygen/messages.h"
#include "passlib/pass_framework.h"

namespace arraygen {

namespace {

bool valid_type(int t) { return t == 0 || t == 82 || t == 83 || t == 87 || t == 88; }

// Both echoes are cleared first, so the letters replace the earlier choice instead of adding to
// it: "B" leaves only the JEDEC echo on.
void apply_echo(arraygen_options& o, const char* letters) {
    o.echo_input = o.echo_jedec = false;
    for (const char* s = letters; *s; ++s) {
        int c = passlib::to_lower(static_cast<unsigned char>(*s));
        if (c == 'a') o.echo_input = true;
        if (c == 'b') o.echo_jedec = true;
        // c is accepted and does nothing; other letters are ignored.
    }
}

// Prints which check failed, then ends the run with FG447 whatever the cause.
[[noreturn]] void flag_error(int number) {
    passlib::err() << passlib::format_text("Flag error %d\n", number);
    intermediate(447);
}

}  // namespace

arraygen_options options_from_command_line() {
    const passlib::pass_options& p = passlib::state().options;
    arraygen_options o;
    if (p.c) {
        // The parser stores the value plus one so that 0 can mean not given: 3 here is checksum
        // mode 2, and 1 is an explicit 0. The output type below works the same way.
        o.checksum = p.c - 1;
        o.checksum_given = true;
        if (o.checksum > 2) command_line(m_checksum_value, o.checksum);
    }
    if (p.d) {
        o.output_type = p.d - 1;
        o.type_given = true;
        if (!valid_type(o.output_type)) command_line(m_output_type_value, o.output_type);
    }
    // Here a negative value means not given.
    if (p.k >= 0) {
        int c = passlib::to_lower(p.k);
        if (c != 'y' && c != 'n') command_line(m_unused_terms_value, std::string(1, static_cast<char>(p.k)));
        o.unused_terms_intact = c == 'y';
        o.unused_given = true;
    }
    if (p.j) {
        o.jedec_prefix = p.j;
        o.prefix_given = true;
    }
    if (p.dashdash) {
        apply_echo(o, p.dashdash);
        o.echo_given = true;
    }
    return o;
}

void apply_flag(arraygen_options& current, const std::string& flag_text) {
    // The flag goes through the common parser on a clean option record; the
    // file names of the run are kept aside so that a flag cannot touch them.
    passlib::pass_state& st = passlib::state();
    passlib::pass_options saved = st.options;
    bool in_given = st.files.input_given, out_given = st.files.output_given,
         list_given = st.files.listing_given;
    std::string in_name = st.files.input_name, out_name = st.files.output_name,
                list_name = st.files.listing_name;
    st.options = passlib::pass_options{};
    st.files.input_given = st.files.output_given = st.files.listing_given = false;
    auto restore = [&] {
        passlib::pass_options flag = st.options;
        st.options = saved;
        st.files.input_given = in_given;
        st.files.output_given = out_given;
        st.files.listing_given = list_given;
        st.files.input_name = in_name;
        st.files.output_name = out_name;
        st.files.listing_name = list_name;
        return flag;
    };
    int result;
    try {
        result = passlib::parse_argument(flag_text.c_str());
    } catch (const passlib::pass_error& e) {
        // The state must be restored before flag_error, which does not return.
        restore();
        flag_error(e.number());
    }
    passlib::pass_options flag = restore();
    if (result != 0) flag_error(result);

    // A value fixed by the command line is neither checked nor replaced. The given marks are not
    // set here, so a later flag overrides an earlier one.
    if (flag.c && !current.checksum_given) {
        if (flag.c - 1 > 2) flag_error(401);
        current.checksum = flag.c - 1;
    }
    if (flag.d && !current.type_given) {
        if (!valid_type(flag.d - 1)) flag_error(402);
        current.output_type = flag.d - 1;
    }
    if (flag.k >= 0 && !current.unused_given) {
        int c = passlib::to_lower(flag.k);
        if (c != 'y' && c != 'n') flag_error(403);
        current.unused_terms_intact = c == 'y';
    }
    if (flag.j && !current.prefix_given) current.jedec_prefix = flag.j;
    if (flag.dashdash && !current.echo_given) apply_echo(current, flag.dashdash);
}

std::string prefix_path(const std::string& prefix) {
    std::string p = prefix;
    // Only a final backslash is changed: "out\" becomes "out/", while "a\b" stays as it is.
    if (!p.empty() && p.back() == '\\') p.back() = '/';
    return p;
}

}  // namespace arraygen
