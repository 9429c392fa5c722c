#pragma once

#include <locale>
#include <string>

// Makes the global C++ locale one that writes numbers with a decimal comma and a full stop between
// groups of three digits, as a host may set it, and restores the previous one afterwards.
//
// The C library's locale (setlocale) is left alone because nothing under test follows it: the
// framework writes numbers through a C++ stream, whose digits come from the C++ locale's numpunct
// facet (the standard library formats under the "C" locale and then substitutes the facet's
// separators), and reads them with strtod_l under a "C" locale of its own.
class CommaLocale
{
public:
    CommaLocale() : previous (std::locale::global (std::locale (std::locale::classic(), new CommaNumbers))) {}
    ~CommaLocale() { std::locale::global (previous); }

    CommaLocale (const CommaLocale&) = delete;
    CommaLocale& operator= (const CommaLocale&) = delete;

private:
    struct CommaNumbers : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };

    std::locale previous;
};
