#pragma once

#include <clocale>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>

// Switches the C library's and the C++ global locale to one with a decimal comma and thousands
// grouping, and restores both afterwards.
class CommaLocale
{
public:
    CommaLocale()
    {
        previousC = std::setlocale (LC_ALL, nullptr);

        try
        {
            const std::locale german ("de_DE.UTF-8");

            if (std::setlocale (LC_ALL, "de_DE.UTF-8") == nullptr)
                return;

            previousGlobal = std::locale::global (german);
            active = true;
        }
        catch (const std::runtime_error&) {}
    }

    ~CommaLocale()
    {
        if (previousGlobal)
            std::locale::global (*previousGlobal);

        std::setlocale (LC_ALL, previousC.c_str());
    }

    bool isActive() const { return active; }

private:
    std::string previousC;
    std::optional<std::locale> previousGlobal;
    bool active = false;
};
