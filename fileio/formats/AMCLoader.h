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
    // The start of the error of a file refused for its fault(); "File ",
    // the file's name, the line and the fault follow.
    static constexpr const char* kLoadError = "Error in \"int loadAMC(const String& file) \": ";
    // The word that ends a bone's line when its values go on on the next.
    static constexpr const char* kContinuationWord = "\\";

    explicit AMCLoader(AMCData::Motion& motion) : m_motion(&motion) {}

    // Resets the record and reads the file into it. True, and the record
    // then holds data, when the header and the frames were read; false for
    // a file that ends within its header or leaves its documentation open:
    // what was read before stays in the record, and fault() says why. A
    // file that cannot be opened, a refused keyword (":CUSTOM-SPECIFIED", a
    // skeleton inside the file) raise QXException naming the file and the
    // line, a bone named twice in one frame DuplicateNameException naming
    // the file and the frame.
    bool loadAMC(const std::string& file);
    // The same from a stream; file names it in messages (none when empty).
    bool load(std::istream& in, const std::string& file = std::string());
    // Why the last load returned false, in words, and the line it stopped
    // on (0 when the stream could not tell).
    const std::string& fault() const { return m_fault; }
    int faultLine() const { return m_faultLine; }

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

    // Notes the fault at the line; false, to return.
    bool refuse(const std::string& what, int line);
    // " in file F, line N" of the stream's place, or nothing without a file.
    std::string where(std::istream& in) const;

    AMCData::Motion* m_motion;
    // The file being read, for messages.
    std::string m_file;
    std::string m_fault;
    int m_faultLine = 0;
};
