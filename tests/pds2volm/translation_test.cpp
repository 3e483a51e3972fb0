// Small designs through PDS2VOLM, compared with the whole VOLM text it
// writes: declarations, strings, the GAL22V10's reset and preset terms, an
// exclusive NOR as the sum of products, and the simulation as vectors.
#include "translation_run.h"

#include <gtest/gtest.h>

namespace {

struct exact_case {
    const char* what;
    const char* source;
    const char* vlm;
};

const exact_case cases[] = {
    {"GAL22V10 with reset, preset, a string and a simulation",
     R"(TITLE gal
CHIP g PALCE22V10
STRING nq '/Q'
PIN 1 CLK  ; the clock
PIN 2 A
PIN 12 GND
PIN 23 Q REGISTERED
PIN 22 R REGISTERED
PIN 24 VCC
EQUATIONS
Q := A :*: Q
Q.RSTF = /A
R := A
R.RSTF = /A
R.SETF = A * Q
SIMULATION
SETF /CLK /A
CLOCKF CLK
CHECK /Q /R
)",
     R"(
module _demo;		flag '-r0';

title
'TITLE gal
CHIP g PALCE22V10

-Translated by PDS2VOLM-';

U1 device 'PALCE22V10';

"declarations

	TRUE,FALSE = 1,0;
	H,L = 1,0;
	X,Z,C = .X.,.Z.,.C.;

	GND,VCC
		pin  12,24;

	CLK,A
		pin  1,2;

	R,Q
		pin  22,23;

	AR
		node  35;

	SP
		node  36;

equations

	Q := (A) & (Q)
		# !(A) & !(Q) ;

	R := A ;

	AR = !A ;

	SP = A & Q ;

test_vectors ([CLK, A] -> [Q, R])
	[.C., 0] -> [0, 0];

end _demo;
)"},
};

TEST(Translation, WritesTheExpectedVolmText) {
    for (const exact_case& c : cases) {
        translation_run r = run_translation(c.source);
        EXPECT_EQ(r.errors, 0) << c.what << "\n" << r.report;
        EXPECT_EQ(r.vlm, c.vlm) << c.what;
    }
}

}  // namespace
