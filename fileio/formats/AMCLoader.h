#pragma once

#include "fileio/formats/AMCMotion.h"

#include <istream>
#include <string>

// Reads a whole Acclaim motion file into the record it is bound to: the
// header keywords (each in upper or in lower case) and then the frames.
class AMCLoader {
public:
    // The start of the error of a file that cannot be opened; the file's
    // name and a line feed follow.
    static constexpr const char* kCannotOpenError = "Error in \"int loadAMC(const String& file) \": Cannot open file ";
    // The word after ":CUSTOM-SPECIFIED" and a line feed follow.
    static constexpr const char* kCustomSpecifiedError =
        "Error in \"int loadAMC(const String& file) \": Keyword :CUSTOM-SPECIFIED used with unsupported structure - ";
    static constexpr const char* kLocalSkeletonError =
        "Error in \"int loadAMC(const String& file) \": Local ASF declaration using the keywords "
        ":ASF-REFERENCE-BEGIN <asf> :ASF-REFERENCE-END not currently supported \n";
    // The word that ends a bone's line when its values go on on the next.
    static constexpr const char* kContinuationWord = "\\";

    explicit AMCLoader(AMCData::Motion& motion) : m_motion(&motion) {}

    // Resets the record and reads the file into it. True, and the record
    // then holds data, when the header and the frames were read; false for
    // a file that ends within its header or leaves its documentation open:
    // what was read before stays in the record. A file that cannot be
    // opened, a refused keyword (":CUSTOM-SPECIFIED", a skeleton inside the
    // file) raise QXException, a bone named twice in one frame
    // DuplicateNameException naming the file and the frame.
    bool loadAMC(const std::string& file);
    // The same from a stream; file names it in messages (none when empty).
    bool load(std::istream& in, const std::string& file = std::string());

private:
    // What a header keyword does; false when the file ends inside it.
    bool readKeyword(int keyword, const std::string& word, std::istream& in);
    // The unit lines after ":UNITS"; word becomes the ":" word that ends
    // them. False when the file ends first.
    bool readUnitLines(std::istream& in, std::string& word);
    void readExtraParams(std::istream& in);
    // One frame after its number; true when it ended at the next number,
    // which starts the next frame, false at the end of the file.
    bool readFrame(std::istream& in, int number);
    void readBoneValues(std::istream& in, AMCData::DofPairList& values);

    AMCData::Motion* m_motion;
    // The file being read, for messages.
    std::string m_file;
};
