#pragma once
// What the CxF3 reader keeps of a document as expat streams it: for each
// named object of the collection its name, line and place among the
// collection's child nodes, its ColorCIELab and ReflectanceSpectrum values
// with the ColorSpecification each refers to; and the ColorSpecifications,
// which may come before or after the objects. Everything else is read and
// checked, then dropped. Text that stands in the document as read is kept as
// a range of it, not copied.
//
// Elements are found as the reader's rules say: the first child (or, for
// ColorCIELab, ReflectanceSpectrum and ColorSpecification, every child)
// whose full or local name matches (case counts), in the namespace of its
// parent when the parent has one (namespace names compared ignoring ASCII
// case).
#include "core/read/xmlstream.h"
#include "pigmora/table.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora::cxf {

// Where a text is kept: a range of the document, or of the document's own
// store (text that references, CR LF or a default attribute made).
struct TextRef {
    enum class Place : std::uint8_t { Absent, Document, Store };
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    Place place = Place::Absent;

    bool present() const { return place != Place::Absent; }
};

enum class NodeKind : std::uint8_t { Element, Text, CData, Comment, ProcessingInstruction };

// What an element holds as a value, after white space around text is
// trimmed and text that is only white space is dropped. A document holds one
// for each L, A and B, so it is kept small: its one number is the text's
// offset for a value, or the line of the element's start tag for the failure
// that names an element that holds no value.
struct Value {
    enum class Status : std::uint8_t {
        Missing,      // no such element
        Empty,        // no node at all
        Text,         // one text or CDATA node: text()
        SeveralNodes, // more than one node: line()
        NotText,      // one node of another kind: kind, line()
    };
    std::uint64_t offsetOrLine = 0;
    std::uint32_t textSize = 0;
    TextRef::Place textPlace = TextRef::Place::Absent;
    Status status = Status::Missing;
    NodeKind kind = NodeKind::Element;

    TextRef text() const
    {
        return status == Status::Text ? TextRef{offsetOrLine, textSize, textPlace} : TextRef{};
    }
    std::int64_t line() const { return status == Status::Text ? 0 : std::int64_t(offsetOrLine); }
};

inline constexpr std::uint32_t kNoSpecification = UINT32_MAX;

struct Lab {
    std::uint32_t colourSpecification = kNoSpecification; // see Document::colourSpecification
    Value L, A, B;
};

struct Spectrum {
    std::uint32_t colourSpecification = kNoSpecification;
    TextRef startWL;
    TextRef increment;
    std::int64_t line = 0; // where its start tag begins
    Value content;
};

struct Object {
    TextRef name;
    std::int64_t line = 0;
    std::uint64_t childIndex = 0; // among all child nodes of the collection
    std::uint32_t firstLab = 0;
    std::uint32_t firstSpectrum = 0;
    bool hasColorValues = false;
    // What its ObjectType attribute names ("M1_Measurement" and the like), as
    // objectTypeCondition() gives it.
    std::uint8_t objectType = kNoCondition;

    static constexpr std::uint8_t kNoCondition = 0xFF;
    std::optional<MeasurementCondition> objectTypeCondition() const
    {
        return objectType == kNoCondition ? std::nullopt : std::optional(MeasurementCondition(objectType));
    }
};

// A ColorSpecification: the settings the reader's rules look at.
struct ColourSpecification {
    TextRef id;
    Value illuminant;         // TristimulusSpec/Illuminant
    Value observer;           // TristimulusSpec/Observer
    TextRef startWL;          // MeasurementSpec/WavelengthRange attributes
    TextRef increment;
    Value deviceIllumination; // MeasurementSpec/Device/DeviceIllumination
    Value deviceFilter;       // MeasurementSpec/Device/DeviceFilter
};

class Document {
public:
    // The labs or spectra of one object. (Not std::ranges: the libc++ of
    // Emscripten and clang 14 with libstdc++ do not build them.)
    template <typename T>
    struct Range {
        typename std::deque<T>::const_iterator first;
        typename std::deque<T>::const_iterator last;
        auto begin() const { return first; }
        auto end() const { return last; }
        bool empty() const { return first == last; }
        const T &front() const { return *first; }
    };

    // Throws XmlError. bytesRead hears how much of the text has been parsed.
    static Document read(std::string_view text, const std::function<void(std::size_t bytesRead)> &bytesRead = {});

    std::string_view text(const TextRef &ref) const;
    // A present value's text, else nullopt.
    std::optional<std::string_view> valueText(const Value &value) const;

    std::uint64_t collectionChildCount() const { return collectionChildCount_; }
    const std::deque<Object> &objects() const { return objects_; }
    Range<Lab> labs(std::size_t object) const;
    Range<Spectrum> spectra(std::size_t object) const;
    const std::deque<ColourSpecification> &colourSpecifications() const { return colourSpecifications_; }
    // The first ColorSpecification whose Id is the one a value refers to;
    // nullptr when it refers to none or to one that is not there.
    const ColourSpecification *colourSpecification(std::uint32_t reference) const;
    // How many Ids values refer to: references run from 0 to this.
    std::size_t referenceCount() const { return referenced_.size(); }

private:
    class Collector;
    friend class Collector;

    std::string_view document_;
    std::string store_;
    std::uint64_t collectionChildCount_ = 0;
    // Blocks, not one array each: growing never copies, and no more than a
    // block stands unused.
    std::deque<Object> objects_;
    std::deque<Lab> labs_;
    std::deque<Spectrum> spectra_;
    std::deque<ColourSpecification> colourSpecifications_;
    // Index in colourSpecifications_ for each Id referred to, in the order first referred.
    std::vector<std::uint32_t> referenced_;
};

} // namespace pigmora::cxf
