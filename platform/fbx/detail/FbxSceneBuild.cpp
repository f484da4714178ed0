/*
 * Turns parsed records into a scene's nodes, attributes and take curves, throwing on damaged
 * content and collecting lesser oddities as warnings. readModel comes first: it creates each node
 * and registers it under the name the file gives it. finishHierarchy then hangs parentless nodes
 * under the root, and readTakes looks the registered names up to attach curves. Meanwhile an
 * origin object gathers the document and a copy of what was read, and finish hands it to the
 * scene, so finish has to be the last call. FbxReadPlace objects on the stack mark the record
 * being read, and fail takes its line and byte from there.
 */
#include "platform/fbx/detail/FbxSceneBuild.h"

#include "platform/fbx/FbxMesh.h"
#include "platform/fbx/FbxNurbsSurface.h"
#include "platform/fbx/FbxScalarRun.h"
#include "platform/fbx/FbxScene.h"
#include "platform/fbx/FbxSkeleton.h"
#include "platform/fbx/detail/FbxReadPlace.h"
#include "platform/fbx/detail/FbxSceneFailure.h"
#include "platform/fbx/detail/FbxSceneOrigin.h"
#include "platform/fbx/detail/FbxSceneRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::fbx::detail {

namespace {

// Meshes are read as quads only: readMesh walks the index list in steps of this size and refuses a
// list that does not divide by it.
constexpr std::size_t kFbxPolygonCorners = 4;
// Surface points carry x, y, z and w, while mesh points carry x, y and z; both go through
// vectorOf, and readNurbs adds the w itself.
constexpr std::size_t kFbxNurbsPointSize = 4;
constexpr std::size_t kFbxMeshPointSize = 3;

// One value of a key list: a letter or a number.
struct FbxKeyItem {
    // The number is filled in for every kind of item, letters and whole numbers included. The
    // whole is meaningful only when isWhole is set, and the letter should be used only when
    // isLetter is.
    bool isLetter = false;
    char letter = 0;
    bool isWhole = false;
    std::int64_t whole = 0;
    double number = 0.0;
};

// Refuses a key list holding a value that is neither a number nor a letter,
// or a number that is not finite, before any key is read.
void checkKeyValues(const FbxRecord& record, const std::string& where)
{
    // fail asks FbxReadPlace for the current record, so this object has to stand while the checks
    // below run for a refusal to carry this record's line and byte.
    const FbxReadPlace place(record);
    auto checkNumber = [&](double number) {
        // A key at no time or of no value would be sampled as one.
        if (!std::isfinite(number))
            FbxSceneBuild::fail(where + ": a key holds a value that is no finite number");
    };
    // Used for both sources of keys, the stored values and those made on demand, so that the same
    // types are let through whichever way the list is held.
    auto checkValue = [&](const FbxValue& value) {
        switch (value.type()) {
        // Letters arrive as Boolean bytes, and integers cannot be infinite or NaN, so there is
        // nothing to test in any of these types.
        case FbxValueType::Boolean:
        case FbxValueType::Int16:
        case FbxValueType::Int32:
        case FbxValueType::Int64:
        case FbxValueType::Int64Array:
        case FbxValueType::Int32Array:
            break;
        case FbxValueType::Float32:
        case FbxValueType::Float64:
            checkNumber(*value.number());
            break;
        case FbxValueType::Float32Array:
            for (float number : value.float32Array())
                checkNumber(number);
            break;
        case FbxValueType::Float64Array:
            for (double number : value.float64Array())
                checkNumber(number);
            break;
        default:
            FbxSceneBuild::fail(where + ": a key holds a value that is neither a number nor a letter");
        }
    };
    for (const FbxValue& value : record.values)
        checkValue(value);
    // madeValues comes on top of the stored values, not instead of them, which is why the loop
    // above has run already and this part is an addition.
    if (!record.madeValues)
        return;
    // A run holds scalars alone: only its floats need a look.
    if (const auto* run = dynamic_cast<const FbxScalarRun*>(record.madeValues.get())) {
        // One answer for the whole run spares a walk over every key of a long take. The loop below
        // is reached only when some number is not finite, and its job is to find that number and
        // fail on it.
        if (run->allFinite())
            return;
        for (FbxScalarRun::Cursor cursor(*run); !cursor.atEnd(); cursor.next())
            if (cursor.type() == FbxValueType::Float64 || cursor.type() == FbxValueType::Float32)
                checkNumber(cursor.number());
    } else {
        record.madeValues->forEach(checkValue);
    }
}

// Reads the keys of a list that checkKeyValues took, a letter or a number
// at a time, the elements of an array one by one, straight from the
// record's values and then from the scalar run a reader kept (other values
// made as they are written are listed first).
class FbxKeyParse {
public:
    // The parser keeps a pointer to the record's values and a reference to the place text, so both
    // must outlive it. When the values had to be listed, m_values points at its own m_listed, so
    // the object must not be copied or moved either.
    FbxKeyParse(const FbxRecord& record, const std::string& where) : m_values(&record.values), m_where(where)
    {
        if (record.madeValues) {
            if (const auto* run = dynamic_cast<const FbxScalarRun*>(record.madeValues.get())) {
                // The stored values stay where they are and are read first; the cursor walks the
                // run after them without building a value object for each item.
                m_run.emplace(*run);
            } else {
                // The complete list takes the place of the record's own values and m_run stays
                // empty, so the shortcuts that read from a run are all off and each item goes
                // through current().
                m_listed = record.allValues();
                m_values = &m_listed;
            }
        }
        m_items = record.valueCount();
        // An array without elements at the front would otherwise leave inValues() true with no
        // element to read, and current() would index past its end.
        skipEmptyArrays();
    }

    // The most keys the list can hold.
    std::size_t keysAtMost() const { return m_items / kFbxValuesPerKey; }
    // The list ends only when both parts are used up: first the values, then the run if there is
    // one.
    bool atEnd() const { return !inValues() && (!m_run || m_run->atEnd()); }
    // The next key, which is the list's key of that index (from 0).
    FbxCurveKey key(std::size_t index)
    {
        // Kept for fail alone, which names the key in its message.
        m_key = index;
        FbxCurveKey key;
        // The quick way either reads the whole key or leaves the cursor untouched, so the general
        // way below can start at the key's first item.
        if (wholeKeyFromRun(key))
            return key;
        // The general form is time, value and interpolation letter, then up to three optional
        // groups in fixed order: tangents, weights, velocities, each a letter and two numbers. In
        // a list of time 0, value 1.5, a linear letter, then time 100, nextLetter() meets the 100
        // and gives 0, so every group is skipped and the key keeps its defaults for them.
        key.time = FbxTime::fromTicks(time());
        key.value = number();
        switch (letter()) {
        case kFbxKeyConstant:
            key.interpolation = FbxInterpolation::Constant;
            break;
        case kFbxKeyLinear:
            key.interpolation = FbxInterpolation::Linear;
            break;
        case kFbxKeyCubic:
            key.interpolation = FbxInterpolation::Cubic;
            break;
        default:
            fail("the interpolation letter is none of C, L and U");
        }
        // nextLetter() only looks. The letter stays in the list until letter() or advance() takes
        // it inside the group it opens, so a group that is not there consumes nothing.
        char next = nextLetter();
        if (next == kFbxKeyTangentAutomatic || next == kFbxKeyTangentUser) {
            key.tangentMode = letter() == kFbxKeyTangentUser ? FbxTangentMode::User : FbxTangentMode::Automatic;
            key.data0 = number();
            key.data1 = number();
            next = nextLetter();
        }
        if (next == kFbxKeyUnweighted || next == kFbxKeyWeighted) {
            key.weighted = letter() == kFbxKeyWeighted;
            key.weight0 = number();
            key.weight1 = number();
            next = nextLetter();
        }
        if (next == kFbxKeyVelocity) {
            advance();
            key.velocity0 = number();
            key.velocity1 = number();
        }
        // A letter that opens no group at this point is still unread. The list is then not at its
        // end, so the next call of key() begins with it and time() refuses it, under the number of
        // the following key.
        return key;
    }

    // A key with every part a file of ours writes (time, value,
    // interpolation, tangents, weights and velocities), read from the run in
    // one go: nearly all of a long take's keys. False, and nothing read, for
    // anything else, which the general way reads or names.
    bool wholeKeyFromRun(FbxCurveKey& key)
    {
        // The quick way needs the next item to lie in the run. While stored values remain, a key
        // may even begin in them and end in the run, which only the general way can follow.
        if (inValues() || !m_run)
            return false;
        // The reading is done on a copy of the cursor. m_run takes over the copy's position only
        // after every test has passed, which is what makes a false return leave nothing read.
        FbxScalarRun::Cursor at = *m_run;
        const auto whole = [&](std::int64_t& found) {
            if (at.atEnd() || (at.type() != FbxValueType::Int64 && at.type() != FbxValueType::Int32 &&
                               at.type() != FbxValueType::Int16))
                return false;
            found = at.whole();
            at.next();
            return true;
        };
        // Takes doubles alone. A Float32 or an integer in this position is not refused, it merely
        // sends the key to the general way, where number() accepts it.
        const auto real = [&](double& found) {
            if (at.atEnd() || at.type() != FbxValueType::Float64)
                return false;
            found = at.number();
            at.next();
            return true;
        };
        const auto mark = [&](char& found) {
            if (at.atEnd() || at.type() != FbxValueType::Boolean)
                return false;
            found = static_cast<char>(at.byte());
            at.next();
            return true;
        };
        FbxCurveKey read;
        std::int64_t ticks = 0;
        char interpolation = 0;
        char tangent = 0;
        char weight = 0;
        char velocity = 0;
        // The order of the calls is the layout of a full key: twelve items, from the ticks to the
        // second velocity. The chain stops at the first item of another type, so a short key that
        // runs into the next key's time ends here.
        if (!whole(ticks) || !real(read.value) || !mark(interpolation) || !mark(tangent) || !real(read.data0) ||
            !real(read.data1) || !mark(weight) || !real(read.weight0) || !real(read.weight1) || !mark(velocity) ||
            !real(read.velocity0) || !real(read.velocity1))
            return false;
        // mark() accepts any Boolean byte, so the letters still have to be compared. A byte that
        // fits no group means the key is not of the full form, and the general way decides what it
        // is.
        if ((tangent != kFbxKeyTangentAutomatic && tangent != kFbxKeyTangentUser) ||
            (weight != kFbxKeyUnweighted && weight != kFbxKeyWeighted) || velocity != kFbxKeyVelocity)
            return false;
        switch (interpolation) {
        case kFbxKeyConstant:
            read.interpolation = FbxInterpolation::Constant;
            break;
        case kFbxKeyLinear:
            read.interpolation = FbxInterpolation::Linear;
            break;
        case kFbxKeyCubic:
            read.interpolation = FbxInterpolation::Cubic;
            break;
        default:
            return false;
        }
        read.time = FbxTime::fromTicks(ticks);
        read.tangentMode = tangent == kFbxKeyTangentUser ? FbxTangentMode::User : FbxTangentMode::Automatic;
        read.weighted = weight == kFbxKeyWeighted;
        // The caller's key and the cursor change together and only here. Were the key written
        // earlier, a false return would leave half of it in the object that key() goes on to fill.
        key = read;
        *m_run = at;
        return true;
    }

    // The place is named only when a key is refused.
    [[noreturn]] void fail(const std::string& problem) const
    {
        // Keys are counted from 0 in the code and from 1 in messages, so index 0 is reported as
        // key 1.
        FbxSceneBuild::fail(m_where + ": key " + std::to_string(m_key + 1) + ": " + problem);
    }

private:
    bool inValues() const { return m_value < m_values->size(); }

    // Keeps the rule that whenever inValues() is true, m_value and m_element name an item that
    // exists. With arrays of 2, 0 and 3 elements, passing the last element of the first gives
    // m_element 2, which moves on to the second array, found empty, and stops at element 0 of the
    // third.
    void skipEmptyArrays()
    {
        while (inValues() && (*m_values)[m_value].isArray() && m_element >= (*m_values)[m_value].arraySize()) {
            ++m_value;
            m_element = 0;
        }
    }

    void advance()
    {
        // The caller must know that an item is left: once the values are used up this goes
        // straight to the run, which is not there at all when the record kept none.
        if (!inValues()) {
            m_run->next();
            return;
        }
        if ((*m_values)[m_value].isArray()) {
            ++m_element;
        } else {
            ++m_value;
            m_element = 0;
        }
        skipEmptyArrays();
    }

    static FbxKeyItem letterItem(std::uint8_t byte)
    {
        FbxKeyItem item;
        // A byte outside A to Z and a to z is no letter and is treated as a number of its own
        // value, so a Boolean byte of 1 can stand where a number is read and gives 1.
        item.isLetter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
        item.letter = static_cast<char>(byte);
        item.number = byte;
        return item;
    }

    // Needs a run that is not at its end. Reals leave isWhole false on purpose, so that time()
    // tests them for a fraction before using them as ticks.
    FbxKeyItem runItem() const
    {
        FbxKeyItem item;
        switch (m_run->type()) {
        case FbxValueType::Boolean:
            return letterItem(m_run->byte());
        case FbxValueType::Float32:
        case FbxValueType::Float64:
            item.number = m_run->number();
            return item;
        default:
            item.isWhole = true;
            item.whole = m_run->whole();
            item.number = static_cast<double>(item.whole);
            return item;
        }
    }

    // Looks at the item without passing it; item() and nextLetter() build on that. The caller must
    // have ruled out the end of the list.
    FbxKeyItem current() const
    {
        if (!inValues())
            return runItem();
        const FbxValue& value = (*m_values)[m_value];
        FbxKeyItem item;
        switch (value.type()) {
        case FbxValueType::Boolean:
            return letterItem(value.booleanByte());
        case FbxValueType::Int64Array:
            item.isWhole = true;
            item.whole = value.int64Array()[m_element];
            break;
        case FbxValueType::Int32Array:
            item.isWhole = true;
            item.whole = value.int32Array()[m_element];
            break;
        case FbxValueType::Float32Array:
            item.number = value.float32Array()[m_element];
            return item;
        case FbxValueType::Float64Array:
            item.number = value.float64Array()[m_element];
            return item;
        case FbxValueType::Float32:
        case FbxValueType::Float64:
            item.number = *value.number();
            return item;
        // The integer is dereferenced without a test, which holds only because checkKeyValues has
        // already refused every type that is neither a number nor a letter.
        default: // the integers checkKeyValues let through
            item.isWhole = true;
            item.whole = *value.integer();
            break;
        }
        // A double holds whole numbers exactly only up to 2^53, so a larger tick count may be
        // rounded here. For that reason time() takes the whole and not this number.
        if (item.isWhole)
            item.number = static_cast<double>(item.whole);
        return item;
    }

    // The letter that comes next, or 0 when a number does or the list ends.
    char nextLetter() const
    {
        // current() must not be called at the end of the list, and a last key without optional
        // groups gets here with nothing left to look at.
        if (atEnd())
            return 0;
        const FbxKeyItem found = current();
        return found.isLetter ? found.letter : 0;
    }

    FbxKeyItem item()
    {
        if (!inValues() && m_run && !m_run->atEnd()) {
            // Most of a long take's items: read and passed at once.
            const FbxKeyItem found = runItem();
            m_run->next();
            return found;
        }
        // A key cut short, such as a time and a value with no interpolation letter at the end of
        // the list, is refused here before current() is asked for an item.
        if (atEnd())
            fail("the key ends early");
        const FbxKeyItem found = current();
        advance();
        return found;
    }

    // The run's cursor when the list has come to an item of it, else null.
    // An item of the kind wanted is read from it at once; anything else
    // goes the general way, which names what is wrong.
    FbxScalarRun::Cursor* runItemAhead()
    {
        // The pointer leads to the parser's own cursor, not a copy, so calling next() on it moves
        // the whole parser forward.
        return !inValues() && m_run && !m_run->atEnd() ? &*m_run : nullptr;
    }

    std::int64_t time()
    {
        if (FbxScalarRun::Cursor* run = runItemAhead()) {
            // Only integers take the short way. A real has to pass the test for a whole number
            // further down, and a letter has to be named in the refusal.
            const FbxValueType type = run->type();
            if (type == FbxValueType::Int64 || type == FbxValueType::Int32 || type == FbxValueType::Int16) {
                const std::int64_t found = run->whole();
                run->next();
                return found;
            }
        }
        const FbxKeyItem found = item();
        if (found.isLetter)
            fail("a letter stands where the time was expected");
        if (found.isWhole)
            return found.whole;
        // Ticks stored as a real are accepted when they are exactly whole: 100.0 gives 100, while
        // 100.5 is refused. The size is tested before the cast, since converting a double that
        // does not fit the integer type is undefined.
        if (!(std::fabs(found.number) < kFbxExactWholeLimit) || found.number != std::floor(found.number))
            fail("the time is no whole number of ticks");
        return static_cast<std::int64_t>(found.number);
    }

    double number()
    {
        // Any item but a Boolean is a number here, integers included. A Boolean goes on to item(),
        // because its byte may be a letter, which is refused, or not, in which case its value
        // counts.
        if (FbxScalarRun::Cursor* run = runItemAhead(); run && run->type() != FbxValueType::Boolean) {
            const double found = run->number();
            run->next();
            return found;
        }
        const FbxKeyItem found = item();
        if (found.isLetter)
            fail("the letter '" + std::string(1, found.letter) + "' stands where a number was expected");
        return found.number;
    }

    char letter()
    {
        // The cursor moves only once the byte has proved to be a letter. Otherwise item() below
        // reads the same item again and the refusal is raised from there.
        if (FbxScalarRun::Cursor* run = runItemAhead(); run && run->type() == FbxValueType::Boolean) {
            const FbxKeyItem found = letterItem(run->byte());
            if (found.isLetter) {
                run->next();
                return found.letter;
            }
        }
        const FbxKeyItem found = item();
        if (!found.isLetter)
            fail("a number stands where a letter was expected");
        return found.letter;
    }

    // Points at the record's own values, or at m_listed when made values had to be listed.
    const std::vector<FbxValue>* m_values;
    std::vector<FbxValue> m_listed;
    // Empty when the record keeps no scalar run, so each use has to test it first or know that the
    // list is not at its end.
    std::optional<FbxScalarRun::Cursor> m_run;
    std::size_t m_items = 0;
    const std::string& m_where;
    std::size_t m_value = 0;
    // The index inside the current array. It goes back to 0 whenever m_value moves on, and stays 0
    // while a single value is current.
    std::size_t m_element = 0;
    std::size_t m_key = 0;
};

// The caller makes sure that three numbers follow from the given index. The w is left at the
// vector's own default, so readNurbs has to set it afterwards.
FbxVector4 vectorOf(const std::vector<double>& numbers, std::size_t first)
{
    FbxVector4 vector;
    vector.x = numbers[first];
    vector.y = numbers[first + 1];
    vector.z = numbers[first + 2];
    return vector;
}

// Whole numbers that fit an int, refused otherwise.
std::vector<int> wholeNumbers(const FbxRecord& record, const std::string& where)
{
    const FbxReadPlace place(record);
    std::vector<int> wholes;
    for (double number : FbxSceneBuild::requiredNumbers(record, 0, where)) {
        // This also refuses what is not finite, so no separate test is needed: NaN differs from
        // its own floor, and an infinity falls outside the range. The range has to be tested
        // before the cast to int, which is undefined for a double that does not fit.
        if (number != std::floor(number) || number < -2147483648.0 || number > 2147483647.0)
            FbxSceneBuild::fail(where + ": \"" + record.name + "\" holds a number that is no whole 32-bit number");
        wholes.push_back(static_cast<int>(number));
    }
    return wholes;
}

// Both records are optional. A model without them gives a mesh to which no points or polygons have
// been added, not a refusal.
std::unique_ptr<FbxMesh> readMesh(const FbxRecord& model, const std::string& where)
{
    auto mesh = std::make_unique<FbxMesh>();
    if (const FbxRecord* vertices = fbxFindChild(model, kFbxVerticesName)) {
        const std::vector<double> numbers =
            FbxSceneBuild::requiredFiniteNumbers(*vertices, 0, where, kFbxVerticesName);
        // The loop below reads three numbers at each step, so a remainder would make vectorOf read
        // past the end.
        if (numbers.size() % kFbxMeshPointSize != 0)
            FbxSceneBuild::fail(where + ": the vertices are not whole points of three numbers");
        std::vector<FbxVector4> points;
        for (std::size_t i = 0; i < numbers.size(); i += kFbxMeshPointSize)
            points.push_back(vectorOf(numbers, i));
        mesh->setControlPoints(std::move(points));
    }
    if (const FbxRecord* indices = fbxFindChild(model, kFbxPolygonIndexName)) {
        const std::vector<int> wholes = wholeNumbers(*indices, where);
        if (wholes.size() % kFbxPolygonCorners != 0)
            FbxSceneBuild::fail(where + ": the polygons are not all of four corners");
        for (std::size_t i = 0; i < wholes.size(); i += kFbxPolygonCorners) {
            // The last corner of a polygon is stored as -(index + 1).
            const int last = wholes[i + 3];
            // The negative number marks where a polygon ends, so it may stand only in fourth
            // place. A triangle stored as 0, 1, -3 puts its mark third and is refused, as is a
            // longer polygon, whose fourth number is not negative.
            if (last >= 0 || wholes[i] < 0 || wholes[i + 1] < 0 || wholes[i + 2] < 0)
                FbxSceneBuild::fail(where + ": polygon " + std::to_string(i / kFbxPolygonCorners + 1) +
                          " does not have four corners");
            // Corners stored as 0, 1, 2, -4 become 0, 1, 2, 3, since -(-4 + 1) is 3. Adding 1
            // before the sign is turned also keeps the lowest int from overflowing.
            mesh->addPolygon({wholes[i], wholes[i + 1], wholes[i + 2], -(last + 1)});
        }
    }
    return mesh;
}

// A missing form counts as open, so a form record with one text gives that form to u and leaves v
// open. A text that is there but unknown is refused.
FbxNurbsType nurbsForm(const std::string* text, const std::string& where)
{
    if (!text || *text == kFbxFormOpen)
        return FbxNurbsType::Open;
    if (*text == kFbxFormClosed)
        return FbxNurbsType::Closed;
    if (*text == kFbxFormPeriodic)
        return FbxNurbsType::Periodic;
    FbxSceneBuild::fail(where + ": the surface form \"" + *text + "\" is none of Periodic, Closed and Open");
}

// Each record is optional and leaves the surface's own defaults when missing. The records are
// checked one by one for shape, and only the test at the end ties the number of points to the
// dimensions.
std::unique_ptr<FbxNurbsSurface> readNurbs(const FbxRecord& model, const std::string& where)
{
    auto surface = std::make_unique<FbxNurbsSurface>();
    if (const FbxRecord* order = fbxFindChild(model, kFbxNurbsOrderName)) {
        const std::vector<int> wholes = wholeNumbers(*order, where);
        if (wholes.size() != 2)
            FbxSceneBuild::fail(where + ": the surface order is not two numbers");
        surface->u.order = wholes[0];
        surface->v.order = wholes[1];
    }
    if (const FbxRecord* dimensions = fbxFindChild(model, kFbxDimensionsName)) {
        const std::vector<int> wholes = wholeNumbers(*dimensions, where);
        // A negative count would turn into a huge one in the unsigned product at the end.
        if (wholes.size() != 2 || wholes[0] < 0 || wholes[1] < 0)
            FbxSceneBuild::fail(where + ": the surface dimensions are not two counts");
        surface->u.controlPointCount = wholes[0];
        surface->v.controlPointCount = wholes[1];
    }
    if (const FbxRecord* form = fbxFindChild(model, kFbxFormName)) {
        surface->u.type = nurbsForm(fbxTextValue(*form, 0), where);
        surface->v.type = nurbsForm(fbxTextValue(*form, 1), where);
    }
    if (const FbxRecord* flip = fbxFindChild(model, kFbxFlipName)) {
        const std::vector<int> wholes = wholeNumbers(*flip, where);
        if (wholes.size() != 2)
            FbxSceneBuild::fail(where + ": the surface flip flags are not two numbers");
        surface->flipUV = wholes[0] != 0;
        surface->flipLinks = wholes[1] != 0;
    }
    if (const FbxRecord* points = fbxFindChild(model, kFbxPointsName)) {
        const std::vector<double> numbers = FbxSceneBuild::requiredFiniteNumbers(*points, 0, where, kFbxPointsName);
        if (numbers.size() % kFbxNurbsPointSize != 0)
            FbxSceneBuild::fail(where + ": the surface points are not whole points of four numbers");
        for (std::size_t i = 0; i < numbers.size(); i += kFbxNurbsPointSize) {
            FbxVector4 point = vectorOf(numbers, i);
            point.w = numbers[i + 3];
            surface->controlPoints.push_back(point);
        }
    }
    // Both counts are widened before the multiplication because two large ints can overflow their
    // product. Dimensions of 3 by 4 ask for 12 points, and 11 or 13 are refused.
    if (surface->controlPoints.size() !=
        static_cast<std::size_t>(surface->u.controlPointCount) * static_cast<std::size_t>(surface->v.controlPointCount))
        FbxSceneBuild::fail(where + ": the surface has " + std::to_string(surface->controlPoints.size()) +
                  " control points where its dimensions ask for " +
                  std::to_string(static_cast<std::size_t>(surface->u.controlPointCount) *
                                 static_cast<std::size_t>(surface->v.controlPointCount)));
    return surface;
}

// The model's second value names its type. A missing or empty type, or the null type, leaves the
// node without an attribute, while an unknown one is kept by its text in an FbxOtherAttribute, so
// it is neither lost nor refused.
void readAttribute(const FbxRecord& model, FbxNode& node, const std::string& where)
{
    const std::string* type = fbxTextValue(model, 1);
    if (!type || *type == kFbxNullType || type->empty())
        return;
    if (*type == kFbxRootType)
        node.setAttribute(std::make_unique<FbxSkeleton>(FbxSkeletonType::Root));
    else if (*type == kFbxLimbType)
        node.setAttribute(std::make_unique<FbxSkeleton>(FbxSkeletonType::Limb));
    else if (*type == kFbxLimbNodeType)
        node.setAttribute(std::make_unique<FbxSkeleton>(FbxSkeletonType::LimbNode));
    else if (*type == kFbxMeshType)
        node.setAttribute(readMesh(model, where));
    else if (*type == kFbxNurbsSurfaceType)
        node.setAttribute(readNurbs(model, where));
    else
        node.setAttribute(std::make_unique<FbxOtherAttribute>(*type));
}

// Fills the curves of one channel, axis by axis. A missing channel or axis is no error and leaves
// the curve as the take node made it.
void readChannel(const FbxRecord& transform, std::string_view channelName, FbxCurveNode& curves,
                        const std::string& where)
{
    const FbxRecord* channel = fbxFindChild(transform, kFbxChannelName, channelName);
    if (!channel)
        return;
    const FbxReadPlace channelPlace(*channel);
    constexpr std::pair<FbxAxis, std::string_view> kAxisNames[] = {
        {FbxAxis::X, "X"}, {FbxAxis::Y, "Y"}, {FbxAxis::Z, "Z"}};
    for (const auto& [axis, axisName] : kAxisNames) {
        const FbxRecord* curveRecord = fbxFindChild(*channel, kFbxChannelName, axisName);
        if (!curveRecord)
            continue;
        const std::string curveWhere = where + ", curve " + std::string(channelName) + std::string(axisName);
        const FbxReadPlace curvePlace(*curveRecord);
        FbxCurve& curve = curves.curve(axis);
        if (const FbxRecord* defaultValue = fbxFindChild(*curveRecord, kFbxDefaultName)) {
            const std::vector<double> numbers = FbxSceneBuild::requiredNumbers(*defaultValue, 0, curveWhere);
            if (numbers.size() != 1)
                FbxSceneBuild::fail(curveWhere + ": the default is not one number");
            curve.setDefaultValue(numbers.front());
        }
        // The keys go straight into the curve, which keeps them compact: a
        // long take's keys held whole on the way were tens of megabytes.
        FbxCurve read;
        // Stays 0 when there is no key record, so a key count record that says 0 still matches.
        std::size_t keyCount = 0;
        if (const FbxRecord* keyRecord = fbxFindChild(*curveRecord, kFbxKeyName)) {
            const FbxReadPlace keyPlace(*keyRecord);
            // Has to come before the parser, which dereferences numbers and integers without
            // testing whether the value holds one.
            checkKeyValues(*keyRecord, curveWhere);
            FbxKeyParse parse(*keyRecord, curveWhere);
            read.reserveKeys(parse.keysAtMost());
            // A key out of order is refused once the list has read whole, so
            // that a key the list cannot make is named first, as it was.
            std::optional<std::string> outOfOrder;
            for (; !parse.atEnd(); ++keyCount) {
                const FbxCurveKey key = parse.key(keyCount);
                // Sorted, a key moved out of place would change the take's
                // length and the curve between its neighbours without a word.
                if (!outOfOrder && !read.appendKey(key)) {
                    // The refused key was not added, so the last key in the curve is the one
                    // before it. For times 0, 10, 5 the third key fails with keyCount 2, and the
                    // message sets key 3 at 5 against key 2 at 10.
                    const FbxTime last = read.keyTime(read.keyCount() - 1);
                    outOfOrder = curveWhere + ": key " + std::to_string(keyCount + 1) + " is at time " +
                                 std::to_string(key.time.ticks()) + ", not after key " + std::to_string(keyCount) +
                                 " at " + std::to_string(last.ticks()) + "; the key times do not increase";
                }
            }
            if (outOfOrder)
                FbxSceneBuild::fail(*outOfOrder);
        }
        // The stored count is optional, but if present it must agree with the keys that were
        // parsed. It is compared as a double, so a count with a fraction does not match either.
        if (const FbxRecord* count = fbxFindChild(*curveRecord, kFbxKeyCountName)) {
            const FbxReadPlace countPlace(*count);
            const std::vector<double> numbers = FbxSceneBuild::requiredNumbers(*count, 0, curveWhere);
            if (numbers.size() != 1 || numbers.front() != static_cast<double>(keyCount))
                FbxSceneBuild::fail(curveWhere + ": the key count does not match the " + std::to_string(keyCount) +
                          " keys");
        }
        // The assignment below replaces the curve whole, so the default value set on it earlier
        // has to be carried over first or it would be lost.
        read.setDefaultValue(curve.defaultValue());
        curve = std::move(read);
    }
}

// The take's LocalTime: its first and last time in ticks; none when the
// record is missing or holds no two whole times.
std::optional<FbxTimeSpan> takeTimeSpan(const FbxRecord& take)
{
    // Whole numbers a double holds exactly.
    constexpr double kExactWholeLimit = 9007199254740992.0;
    const FbxRecord* record = fbxFindChild(take, kFbxLocalTimeName);
    const std::optional<std::vector<double>> numbers = record ? fbxNumberValues(*record) : std::nullopt;
    // A damaged time span is no reason to refuse the take: readTake uses it for nothing but a
    // warning, which simply does not arise without it.
    if (!numbers || numbers->size() != 2)
        return std::nullopt;
    for (const double number : *numbers)
        if (!(std::fabs(number) < kExactWholeLimit) || number != std::floor(number))
            return std::nullopt;
    return FbxTimeSpan{FbxTime::fromTicks(static_cast<std::int64_t>((*numbers)[0])),
                       FbxTime::fromTicks(static_cast<std::int64_t>((*numbers)[1]))};
}

} // namespace

// The document moves into the origin at once, because it has to live on with the scene.
// m_modelRecords keeps plain pointers to records, so the records passed to readModel must stay in
// place until finishHierarchy has used them, as those of document() do.
FbxSceneBuild::FbxSceneBuild(FbxScene& scene, FbxDocument document, FbxLayout layout)
    : m_scene(scene), m_layout(layout), m_origin(std::make_unique<FbxSceneOrigin>())
{
    m_origin->document = std::move(document);
    m_origin->layout = layout;
}

// Defined here, where FbxSceneOrigin is a complete type, which the unique_ptr needs in order to
// delete it.
FbxSceneBuild::~FbxSceneBuild() = default;

// Valid until finish, which moves the origin away and leaves nothing to refer to.
const FbxDocument& FbxSceneBuild::document() const { return m_origin->document; }

// Throws and so does not return. The place is read first, while the FbxReadPlace objects of the
// callers still stand; with none of them on the stack the failure goes out without a line or byte.
void FbxSceneBuild::fail(std::string problem)
{
    FbxSceneFailure failure{FbxErrorCode::BadSceneContent, std::move(problem)};
    if (const FbxRecord* at = FbxReadPlace::current()) {
        failure.line = at->line;
        failure.byte = at->offset;
    }
    throw failure;
}

// Unlike fail, this lets the reading go on and takes the record from its caller instead of from
// the current place, so a warning can point at a child of the record being read.
void FbxSceneBuild::warn(const FbxRecord& at, std::string text)
{
    m_scene.m_readWarnings.push_back({at.line, std::move(text), at.offset});
}

void FbxSceneBuild::warnUnknownChildren(const FbxRecord& record, std::initializer_list<std::string_view> known,
                                        const std::string& where)
{
    // Only direct children are looked at. Records nested deeper need a call of their own, as
    // warnUnknownChannelRecords makes for channels within channels.
    for (const FbxRecord& child : record.children)
        if (std::find(known.begin(), known.end(), child.name) == known.end())
            warn(child, where + ": \"" + record.name + "\" holds a record \"" + child.name +
                                 "\" its list never holds; it is not read");
}

void FbxSceneBuild::warnPropertiesNamedApartFromTheirType(const FbxRecord& properties, const std::string& where)
{
    // The types named after the one property they type.
    static constexpr std::string_view kOwnTypes[] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling",
                                                     kFbxVisibilityName};
    for (const FbxRecord& property : properties.children) {
        // Each pointer is null when the one it depends on is, so a record of another kind or
        // without a name or type passes through without a warning, and ownType is true only when
        // both texts exist.
        const std::string* name = property.name == kFbxPropertyName ? fbxTextValue(property, 0) : nullptr;
        const std::string* type = name ? fbxTextValue(property, 1) : nullptr;
        const bool ownType =
            type && std::find(std::begin(kOwnTypes), std::end(kOwnTypes), *type) != std::end(kOwnTypes);
        // readProperties finds a property by its name, so one named "Lcl Rotatio" of type "Lcl
        // Rotation" would be passed over silently, and the node would keep its default turn.
        if (ownType && *name != *type)
            warn(property, where + ": the property \"" + *name + "\" is of type \"" + *type +
                               "\", which only a property of that name has; its values are not read");
    }
}

void FbxSceneBuild::warnRotationOrder(const FbxRecord& model, const std::string& where)
{
    const FbxRecord* property = fbxFindProperty(model, kFbxRotationOrderName);
    if (!property)
        return;
    // Taken with the version that returns an optional, not with requiredNumbers, because a strange
    // order is worth a warning here but not a refusal.
    const std::optional<std::vector<double>> numbers = fbxNumberValues(*property, kFbxPropertyValuesAt);
    if (numbers && numbers->size() == 1 && numbers->front() == kFbxRotationOrderXYZ)
        return;
    std::string given;
    // When the values are not numbers, the loop runs over an empty list, the text stays empty, and
    // the warning says "no number".
    for (const double number : numbers ? *numbers : std::vector<double>())
        given += (given.empty() ? "" : ", ") + fbxShownNumber(number);
    warn(*property, where + ": its \"" + std::string(kFbxRotationOrderName) + "\" is " +
                        (given.empty() ? std::string("no number") : given) +
                        ", not the order X, Y, Z (0) the reader turns every model in; its turns are read in that "
                        "order");
}

std::vector<double> FbxSceneBuild::requiredNumbers(const FbxRecord& record, std::size_t from, const std::string& where)
{
    const FbxReadPlace place(record);
    std::optional<std::vector<double>> numbers = fbxNumberValues(record, from);
    if (!numbers)
        fail(where + ": \"" + record.name + "\" holds a value that is no number");
    // The move is needed: the vector is part of the local optional and not a local itself, so
    // returning it plainly would copy it.
    return std::move(*numbers);
}

// The label is apart from the record's name because 6.x property records share one name; the
// message has to give the property's own.
std::vector<double> FbxSceneBuild::requiredFiniteNumbers(const FbxRecord& record, std::size_t from,
                                                        const std::string& where, std::string_view label)
{
    // The place set inside requiredNumbers is gone once that call returns, so the refusal below
    // needs this one.
    const FbxReadPlace place(record);
    std::vector<double> numbers = requiredNumbers(record, from, where);
    if (!std::all_of(numbers.begin(), numbers.end(), [](double number) { return std::isfinite(number); }))
        fail(where + ": \"" + std::string(label) + "\" holds a value that is no finite number");
    return numbers;
}

// The index is kept in the node's origin as well as used in messages. The steps go from naming and
// registering the node, through its properties and attribute, to the snapshot at the end, which
// has to see the finished node.
void FbxSceneBuild::readModel(const FbxRecord& model, std::size_t index)
{
    const FbxReadPlace modelPlace(model);
    // 6.x models are children of Objects; 5.x ones stand at the top level.
    const std::string place = m_layout == FbxLayout::Fbx6 ? std::string(kFbxObjectsName) + ": " : std::string();
    const std::string* modelName = fbxTextValue(model, 0);
    if (!modelName)
        fail(place + "model " + std::to_string(index + 1) + " has no name");
    const std::string where = "model \"" + *modelName + "\"";
    // 6.x links the root's children to the root by its name.
    if (m_byModelName.count(*modelName) ||
        (m_layout == FbxLayout::Fbx6 && *modelName == fbxModelRecordName(FbxScene::kRootName, m_layout)))
        fail(place + "two models are named \"" + *modelName + "\"");
    FbxNode* node = m_scene.createNode(fbxNodeNameFromModel(*modelName, m_layout));
    // Registered under the name as the file writes it, while the node bears the name derived from
    // it. Lookups through modelNode therefore have to use the file's form, as the take records do.
    // The list in record order and the record map serve finishHierarchy.
    m_byModelName[*modelName] = node;
    m_inRecordOrder.push_back(node);
    m_modelRecords[node] = {*modelName, &model};
    if (m_layout == FbxLayout::Fbx6)
        if (const FbxRecord* properties = fbxFindChild(model, kFbxProperties60Name)) {
            warnUnknownChildren(*properties, {kFbxPropertyName}, where);
            warnPropertiesNamedApartFromTheirType(*properties, where);
            warnRotationOrder(model, where);
        }

    readProperties(model, *node, where);
    // The tests are ordered so that front() is not reached on an empty list. Anything but the wire
    // frame letter leaves the node's shading mode as it is.
    if (const FbxRecord* shading = fbxFindChild(model, kFbxShadingName);
        shading && !shading->values.empty() && shading->values.front().type() == FbxValueType::Boolean &&
        shading->values.front().booleanByte() == kFbxShadingWireFrame)
        node->setShadingMode(FbxShadingMode::WireFrame);
    readAttribute(model, *node, where);

    // Copies the node's state as just read, so it has to come after everything above that sets it.
    // The entry made here is also what finishHierarchy and readTake later look up with at(), which
    // throws if it is missing.
    FbxNodeOrigin& origin = m_origin->nodes[node];
    origin.objectIndex = index;
    for (std::size_t k = 0; k < origin.vectors.size(); ++k)
        origin.vectors[k] = node->property(static_cast<FbxVectorProperty>(k));
    origin.rotationActive = node->rotationActive();
    origin.visible = node->visibility();
    origin.shadingMode = node->shadingMode();
    // The origin gets a clone because the node owns its attribute, and a later change to that one
    // must not show in the record of what was read.
    if (node->attribute())
        origin.attribute = node->attribute()->clone();
}

void FbxSceneBuild::readProperties(const FbxRecord& model, FbxNode& node, const std::string& where) const
{
    // 6.x: Property records of Properties60 whose numbers follow the name,
    // type and flags; 5.x: records of the model holding only the numbers.
    const bool six = m_layout == FbxLayout::Fbx6;
    const std::size_t firstNumber = six ? 3 : 0;
    // Hides the difference between the layouts from the code below. An empty name finds nothing,
    // so a vector property for which a layout gives no name is skipped and not searched for.
    auto find = [&](std::string_view name) -> const FbxRecord* {
        if (name.empty())
            return nullptr;
        return six ? fbxFindProperty(model, name) : fbxFindChild(model, name);
    };
    auto numbersOf = [&](const FbxRecord& property, std::string_view name) {
        return requiredFiniteNumbers(property, firstNumber, where, name);
    };
    for (std::size_t k = 0; k < kFbxVectorPropertyCount; ++k) {
        const auto which = static_cast<FbxVectorProperty>(k);
        const std::string_view name = six ? fbxVectorPropertyName(which) : fbx5VectorRecordName(which);
        if (const FbxRecord* property = find(name)) {
            const FbxReadPlace propertyPlace(*property);
            // A bare letter ("x") reads as its character's code.
            for (std::size_t i = firstNumber; i < property->values.size(); ++i)
                if (property->values[i].type() == FbxValueType::Boolean)
                    fail(where + ": \"" + std::string(name) + "\" holds a letter where a number belongs");
            const std::vector<double> numbers = numbersOf(*property, name);
            // Numbers beyond the third are ignored. A property that is not in the file does not
            // get this far and leaves the node's own value standing.
            if (numbers.size() < 3)
                fail(where + ": \"" + std::string(name) + "\" has fewer than three numbers");
            node.setProperty(which, vectorOf(numbers, 0));
        }
    }
    if (six)
        if (const FbxRecord* property = find(kFbxRotationActiveName)) {
            const std::vector<double> numbers = numbersOf(*property, kFbxRotationActiveName);
            // Without a number the flag counts as off, the opposite of visibility below, where a
            // missing number means shown.
            node.setRotationActive(!numbers.empty() && numbers.front() != 0.0);
        }
    if (const FbxRecord* property = find(kFbxVisibilityName)) {
        const std::vector<double> numbers = numbersOf(*property, kFbxVisibilityName);
        node.setVisibility(numbers.empty() || numbers.front() != 0.0);
    }
}

// Gives null for an unknown name, which the caller has to test. The name is matched exactly, in
// the form the model record gave it.
FbxNode* FbxSceneBuild::modelNode(const std::string& modelName) const
{
    const auto found = m_byModelName.find(modelName);
    return found == m_byModelName.end() ? nullptr : found->second;
}

void FbxSceneBuild::finishHierarchy()
{
    // Nodes that already have a parent keep it, so the parents known from the file must be set
    // before this runs. Going in record order lets the top nodes join the root in the file's
    // order.
    for (FbxNode* node : m_inRecordOrder) {
        if (!node->parent()) {
            // 6.x connects every model, those at the top to the scene: in
            // a file that lists its connections, a model connected to
            // nothing lost its connection.
            if (m_layout == FbxLayout::Fbx6 && m_origin->connectionsIndex) {
                const auto& [name, record] = m_modelRecords.at(node);
                warn(*record, "model \"" + name + "\" is connected to nothing in " + std::string(kFbxConnectionsName) +
                               ": it is read at the top of the scene");
            }
            m_scene.root().addChild(node);
        }
        // Taken after the node has been hung under the root, so the origin holds the parent the
        // scene ends up with, for top nodes too.
        m_origin->nodes.at(node).parent = node->parent();
    }
}

// Every model has to be registered before this runs, since motion for a name not yet known is
// passed over.
void FbxSceneBuild::readTakes(const FbxRecord& takes)
{
    warnUnknownChildren(takes, {kFbxCurrentTakeName, kFbxTakeName}, std::string(kFbxTakesName));
    std::map<std::string, bool> seen;
    // The index counts all children, the current take record and unknown ones included, because it
    // is kept in the origin as the take's position among these records.
    for (std::size_t i = 0; i < takes.children.size(); ++i) {
        const FbxRecord& take = takes.children[i];
        if (take.name == kFbxCurrentTakeName) {
            if (const std::string* current = fbxTextValue(take, 0))
                m_origin->currentTake = *current;
            continue;
        }
        if (take.name != kFbxTakeName)
            continue;
        const FbxReadPlace takePlace(take);
        const std::string* name = fbxTextValue(take, 0);
        if (!name)
            fail("Takes: a take has no name");
        // Looking up a new name adds it with false, so the first take of a name passes and a
        // second one is refused.
        if (seen[*name])
            fail("Takes: two takes are named \"" + *name + "\"");
        seen[*name] = true;
        // Done for each take before its models are read, so a take that animates none of the
        // scene's models is still made known to the scene.
        m_scene.learnTake(*name);
        readTake(take, *name, i);
    }
}

void FbxSceneBuild::readTake(const FbxRecord& take, const std::string& takeName, std::size_t takeIndex)
{
    warnUnknownChildren(take,
                        {kFbxFileNameName, kFbxCommentsName, kFbxLocalTimeName, kFbxReferenceTimeName, kFbxModelName},
                        "take \"" + takeName + "\"");
    const std::optional<FbxTimeSpan> takeSpan = takeTimeSpan(take);
    for (std::size_t i = 0; i < take.children.size(); ++i) {
        const FbxRecord& model = take.children[i];
        // Null both for records that are not models and for models without a name, and both are
        // passed over by the test below.
        const std::string* modelName = model.name == kFbxModelName ? fbxTextValue(model, 0) : nullptr;
        if (!modelName)
            continue;
        FbxNode* found = modelNode(*modelName);
        if (!found) {
            // 6.x names what it animates as the object records do: a name
            // no object gives was damaged, and its motion is lost.
            if (m_layout == FbxLayout::Fbx6 && !namesObject(*modelName))
                warn(model, "take \"" + takeName + "\": no model is named \"" + *modelName +
                                     "\"; its motion is not read");
            continue; // animation of something this layer does not model
        }
        FbxNode& node = *found;
        const FbxReadPlace modelPlace(model);
        const std::string where = "take \"" + takeName + "\", model \"" + *modelName + "\"";
        // A second record for the same model would add its curves to a take the node already has,
        // so the check must come before addTake.
        if (node.take(takeName))
            fail(where + ": the model is animated twice in the take");
        FbxTakeNode& nodeTake = node.addTake(takeName);
        warnUnknownChildren(model, {kFbxVersionRecordName, kFbxChannelName}, where);
        warnUnknownChannelRecords(model, where);
        warnUnknownChannelNames(model, node, where);
        // Translation and rotation are the two channels whose curves are read. Scaling is accepted
        // by the name check but goes no further.
        if (const FbxRecord* transform = fbxFindChild(model, kFbxChannelName, kFbxTransformChannel)) {
            readChannel(*transform, kFbxTranslationChannel, nodeTake.channel(FbxChannel::Translation), where);
            readChannel(*transform, kFbxRotationChannel, nodeTake.channel(FbxChannel::Rotation), where);
        }
        // The take is read over its keys: one moved past the time the take
        // gives itself (a time damaged) lengthens or shifts it.
        const std::optional<FbxTimeSpan> keys = nodeTake.keySpan();
        // Keys on the very ends of the span are inside it. For a take from 0 to 100, keys from 0
        // to 100 pass, while keys from 0 to 120 bring the warning, as 100 is less than 120. A
        // model without keys or a take without a usable span is not compared.
        if (takeSpan && keys && (keys->start < takeSpan->start || takeSpan->stop < keys->stop))
            warn(model, where + ": its keys run from time " + std::to_string(keys->start.ticks()) + " to " +
                            std::to_string(keys->stop.ticks()) + ", outside the take's " +
                            std::string(kFbxLocalTimeName) + " of " + std::to_string(takeSpan->start.ticks()) +
                            " to " + std::to_string(takeSpan->stop.ticks()) + "; the take is read over its keys");
        // Copies of the curves as read, together with where their records stand, so it must be
        // built after readChannel has filled both channels.
        FbxTakeOrigin origin;
        origin.takeIndex = takeIndex;
        origin.modelIndex = i;
        origin.serial = nodeTake.serial();
        origin.translation = nodeTake.channel(FbxChannel::Translation);
        origin.rotation = nodeTake.channel(FbxChannel::Rotation);
        m_origin->nodes.at(&node).takes.push_back(std::move(origin));
    }
}

void FbxSceneBuild::warnUnknownChannelRecords(const FbxRecord& parent, const std::string& where)
{
    for (const FbxRecord& channel : parent.children) {
        if (channel.name != kFbxChannelName)
            continue;
        warnUnknownChildren(channel,
                            {kFbxDefaultName, kFbxKeyVersionName, kFbxKeyCountName, kFbxKeyName, kFbxColorName,
                             kFbxChannelName, kFbxLayerTypeName},
                            where);
        // Channels nest, the transform holding translation and the like and these holding the
        // axes, so each level is checked by the same call one step down.
        warnUnknownChannelRecords(channel, where);
    }
}

void FbxSceneBuild::warnUnknownChannelNames(const FbxRecord& model, const FbxNode& node, const std::string& where)
{
    // Checks the channels directly below one record and leaves records of other kinds to
    // warnUnknownChannelRecords. A channel without a name is reported too, as no lookup by name
    // could find it.
    const auto warnNames = [&](const FbxRecord& parent, std::initializer_list<std::string_view> known) {
        for (const FbxRecord& channel : parent.children) {
            if (channel.name != kFbxChannelName)
                continue;
            const std::string* name = fbxTextValue(channel, 0);
            if (!name || std::find(known.begin(), known.end(), *name) == known.end())
                warn(channel, where + ": \"" + std::string(parent.name) + "\" holds a channel " +
                                       (name ? "\"" + *name + "\"" : std::string("of no name")) +
                                       " it never holds; it is not read");
        }
    };
    // A joint or a null moves and shows; other nodes have channels of their
    // own kinds.
    if (!node.attribute() || dynamic_cast<const FbxSkeleton*>(node.attribute()))
        warnNames(model, {kFbxTransformChannel, kFbxVisibilityName});
    // From here on the kind of node no longer matters: whatever has a transform channel is held to
    // the same three channels with the same three axes.
    const FbxRecord* transform = fbxFindChild(model, kFbxChannelName, kFbxTransformChannel);
    if (!transform)
        return;
    warnNames(*transform, {kFbxTranslationChannel, kFbxRotationChannel, kFbxScalingChannel});
    for (const std::string_view kind : {kFbxTranslationChannel, kFbxRotationChannel, kFbxScalingChannel})
        if (const FbxRecord* channel = fbxFindChild(*transform, kFbxChannelName, kind))
            warnNames(*channel, {kFbxAxisX, kFbxAxisY, kFbxAxisZ});
}

// Searches every child of the objects record, not just models. In readTake that tells motion of
// some other kind of object, which is passed over quietly, from a name that nothing in the file
// bears.
bool FbxSceneBuild::namesObject(const std::string& name) const
{
    if (!m_origin->objectsIndex)
        return false;
    // Walks the whole list at each call, which readTake makes only for a 6.x name that matched no
    // model. It reads the document through the origin, so it has to happen before finish.
    for (const FbxRecord& object : document().records[*m_origin->objectsIndex].children)
        if (const std::string* objectName = fbxTextValue(object, 0); objectName && *objectName == name)
            return true;
    return false;
}

// Settles the current take, copies the facts the scene keeps about its file, and gives the origin
// away. The time mode is read back from the scene, so it must have been set there before this
// call.
void FbxSceneBuild::finish()
{
    if (!m_origin->currentTake.empty())
        m_scene.setCurrentTake(m_origin->currentTake);
    // What saving compares with: a Current naming no take leaves none current.
    m_origin->currentTake = m_scene.currentTakeName();
    m_origin->timeMode = m_scene.timeMode();
    m_scene.m_version = m_origin->document.version;
    m_scene.m_form = m_origin->document.form;
    m_scene.m_layout = m_layout;
    // Must stay last: every line above reads through m_origin, which is empty after the move.
    m_scene.m_origin = std::move(m_origin);
}
} // namespace platform::fbx::detail
