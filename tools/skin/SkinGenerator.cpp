/*
 * Renders the skin artwork and saves it as a PNG at the single argument's path, resolved against
 * the working directory. The saved file is then reread and its header checked. The exit code is 2
 * on bad usage and 1 if the write or the check fails.
 */
#include "SkinArtwork.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
    // The editor embeds the skin as it is; it must be 8-bit RGB (PNG colour type 2) without alpha.
    bool isEightBitRgb (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        // 29 bytes reach the interlace byte at offset 28: an 8-byte signature, a 4-byte chunk
        // length, "IHDR" at 12, then width and height before bit depth at 24.
        if (! file.loadFileAsData (bytes) || bytes.getSize() < 29)
            return false;

        const auto* data = static_cast<const juce::uint8*> (bytes.getData());
        const auto bitDepth = data[24];
        const auto colourType = data[25];
        const auto interlace = data[28];
        return std::memcmp (data + 12, "IHDR", 4) == 0 && bitDepth == 8 && colourType == 2 && interlace == 0;
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: ferroglint-skin <output.png>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));
    const auto image = SkinArtwork::render();

    // FileOutputStream appends to an existing file, so the old one is removed first.
    output.deleteFile();
    {
        // The inner scope closes the stream, so the file is complete before the check below reads
        // it.
        juce::FileOutputStream stream (output);
        juce::PNGImageFormat png;

        if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        {
            std::cerr << "could not write " << output.getFullPathName() << "\n";
            return 1;
        }
    }

    if (! isEightBitRgb (output))
    {
        std::cerr << output.getFullPathName() << " is not an 8-bit RGB PNG\n";
        return 1;
    }

    std::cout << "wrote " << output.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight()
              << ", " << output.getSize() << " bytes)\n";
    return 0;
}
