/*
 * Reads a CxF document in one streaming pass into flat lists of named objects, Lab values, spectra
 * and colour specifications, and answers lookups on them afterwards. Document::read runs an XML
 * reader that reports to a Collector, which keeps a stack of the open elements it needs and a
 * depth count for the subtrees it ignores. Text remains a range of the caller's document where it
 * stands there unchanged, and is copied into a store of bounded size where it does not. References
 * to specifications are numbered during the pass and tied to their targets when it ends, since a
 * specification may follow the objects that use it.
 */
#include "core/read/cxfdocument.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace pigmora::cxf {

namespace {

// The result is a part of the same view, so endTextRun can work out the document offset of the
// trimmed text from its data pointer. Blanks alone give an empty view.
std::string_view trimmedXml(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isXmlSpace(text[begin]))
        ++begin;
    while (end > begin && isXmlSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool isBlank(std::string_view text)
{
    // Empty text counts as blank too.
    return std::all_of(text.begin(), text.end(), isXmlSpace);
}

// "M1_Measurement" and its like.
std::optional<MeasurementCondition> conditionOfObjectType(std::string_view type)
{
    constexpr std::string_view kSuffix = "_Measurement";
    // "M1_Measurement" has 2 + 12 = 14 characters. Checking the length first keeps substr(2) in
    // range and turns away longer types that merely begin alike.
    if (type.size() != 2 + kSuffix.size() || type.substr(2) != kSuffix)
        return std::nullopt;
    return parseConditionName(type.substr(0, 2));
}

// Which element of the lookups an open element is.
enum class Role : std::uint8_t {
    // Its frame stays at the bottom of the stack, so frames_.back() is valid before the first
    // start tag and after the last end tag.
    Document, // the invisible parent of the document element
    Root,
    Resources,
    Collection,
    Object,
    ColorValues,
    Lab,
    Conditions, // ColorSpecificationCollection
    Condition,  // ColorSpecification
    Tristimulus,
    Measurement,
    Device,
    // One role serves them all, because their text is gathered the same way and value_ says where
    // the result goes.
    Value, // L, A, B, a spectrum, a setting of a ColorSpecification
};

// The children that only the first of their name counts for, one bit each.
enum FirstChild : std::uint8_t {
    // Numbers repeat because a bit is read only in the frame of its own parent. A Lab whose L and
    // B have been found holds 1 | 4 = 5.
    kResources = 1,
    kObjectCollection = 1,
    kConditionsCollection = 2,
    kColorValues = 1,
    kL = 1,
    kA = 2,
    kB = 4,
    kTristimulus = 1,
    kMeasurement = 2,
    kIlluminant = 1,
    kObserver = 2,
    kWavelengthRange = 1,
    kDevice = 2,
    kDeviceIllumination = 1,
    kDeviceFilter = 2,
};

} // namespace

// The role of the innermost open frame decides what an event means. At most one value is being
// read at a time, and value_, valueLine_, valueNodes_, storeMark_ and run_ describe that one.
class Document::Collector final : public XmlHandler {
public:
    // The limit bounds what references can expand to: the document's size plus the same again or 1
    // MiB, whichever is more. A document of 3 MiB may store 6 MiB, one of 1000 bytes 1,049,576
    // bytes.
    Collector(Document &document, std::string_view text)
        : document_(document), text_(text),
          storedLimit_(text.size() + std::max<std::size_t>(std::size_t(1) << 20, text.size()))
    {
        // Index 0 must exist before any element arrives: the bottom frame uses it, and internUri
        // compares with uris_[lastUri_] while lastUri_ is still 0.
        uris_.emplace_back();
        frames_.push_back({Role::Document, 0, 0});
    }

    // Must be called before parsing starts, because the handlers ask the reader for lines and byte
    // offsets. The reader is built with its handler, so the handler cannot be given the reader any
    // earlier.
    void attach(const XmlStreamReader &reader) { reader_ = &reader; }

    // A case that takes the element returns with one frame pushed; one that breaks reaches the
    // end, where the element is skipped with all it holds. Each start tag thus grows either
    // frames_ or skipDepth_, and endElement undoes the same one.
    void startElement(std::string_view uri, std::string_view name, const XmlAttributes &attributes) override
    {
        if (skipDepth_ > 0) {
            ++skipDepth_;
            return;
        }
        // This refers into frames_, which may reallocate when a frame is pushed, so it must not be
        // used after open.
        Frame &parent = frames_.back();
        switch (parent.role) {
        case Role::Document:
            // Any name is accepted for the document element here; its namespace becomes the one
            // its children have to match.
            return open(Role::Root, uri);
        case Role::Root:
            if (first(parent, kResources, "Resources", uri, name))
                return open(Role::Resources, uri);
            break;
        case Role::Resources:
            if (first(parent, kObjectCollection, "ObjectCollection", uri, name))
                return open(Role::Collection, uri);
            if (first(parent, kConditionsCollection, "ColorSpecificationCollection", uri, name))
                return open(Role::Conditions, uri);
            break;
        case Role::Collection:
            // Text before this element is a child node of its own and has to be counted first, or
            // the object's childIndex would be one too low.
            endCollectionText();
            // Whatever the element is called, a Name makes it an object. One without a Name still
            // counts as a child, but its content is skipped.
            if (const std::optional<std::string_view> objectName = attributes.find("Name"))
                return openObject(*objectName, attributes, uri);
            ++document_.collectionChildCount_;
            break;
        case Role::Object:
            if (first(parent, kColorValues, "ColorValues", uri, name)) {
                document_.objects_.back().hasColorValues = true;
                return open(Role::ColorValues, uri);
            }
            break;
        case Role::ColorValues:
            if (qualifies(parent, uri, name, "ColorCIELab")) {
                // Added before its children are seen, since L, A and B fill labs_.back(). Repeated
                // elements each add an entry, unlike children matched by first.
                Lab &lab = document_.labs_.emplace_back();
                lab.colourSpecification = reference(attributes);
                return open(Role::Lab, uri);
            }
            if (qualifies(parent, uri, name, "ReflectanceSpectrum")) {
                Spectrum &spectrum = document_.spectra_.emplace_back();
                spectrum.colourSpecification = reference(attributes);
                // These are stored before openValue marks the end of the store, so dropping a
                // rejected value's copy leaves them in place.
                spectrum.startWL = storeAttribute(attributes, "StartWL");
                spectrum.increment = storeAttribute(attributes, "Increment");
                spectrum.line = reader_->line();
                return openValue(spectrum.content, uri);
            }
            break;
        case Role::Lab:
            if (first(parent, kL, "L", uri, name))
                return openValue(document_.labs_.back().L, uri);
            if (first(parent, kA, "A", uri, name))
                return openValue(document_.labs_.back().A, uri);
            if (first(parent, kB, "B", uri, name))
                return openValue(document_.labs_.back().B, uri);
            break;
        case Role::Conditions:
            if (qualifies(parent, uri, name, "ColorSpecification")) {
                // An entry without an Id is kept as well; resolveReferences passes over it.
                document_.colourSpecifications_.emplace_back().id = storeAttribute(attributes, "Id");
                return open(Role::Condition, uri);
            }
            break;
        case Role::Condition:
            if (first(parent, kTristimulus, "TristimulusSpec", uri, name))
                return open(Role::Tristimulus, uri);
            if (first(parent, kMeasurement, "MeasurementSpec", uri, name))
                return open(Role::Measurement, uri);
            break;
        case Role::Tristimulus:
            if (first(parent, kIlluminant, "Illuminant", uri, name))
                return openValue(document_.colourSpecifications_.back().illuminant, uri);
            if (first(parent, kObserver, "Observer", uri, name))
                return openValue(document_.colourSpecifications_.back().observer, uri);
            break;
        case Role::Measurement:
            if (first(parent, kWavelengthRange, "WavelengthRange", uri, name)) {
                ColourSpecification &colourSpecification = document_.colourSpecifications_.back();
                colourSpecification.startWL = storeAttribute(attributes, "StartWL");
                colourSpecification.increment = storeAttribute(attributes, "Increment");
                break; // nothing inside it counts
            }
            if (first(parent, kDevice, "Device", uri, name))
                return open(Role::Device, uri);
            break;
        case Role::Device:
            if (first(parent, kDeviceIllumination, "DeviceIllumination", uri, name))
                return openValue(document_.colourSpecifications_.back().deviceIllumination, uri);
            if (first(parent, kDeviceFilter, "DeviceFilter", uri, name))
                return openValue(document_.colourSpecifications_.back().deviceFilter, uri);
            break;
        case Role::Value:
            // Text before the child element is a node too and must end first: "43<x/>" gives a
            // Text node and then an Element node, so the value has two.
            endTextRun();
            valueNode(NodeKind::Element, {});
            break;
        }
        skipDepth_ = 1;
    }

    void endElement() override
    {
        // Skipped elements have no frame. With <a><b/></a> skipped the depth goes 1, 2, 1, 0 and
        // frames_ is untouched.
        if (skipDepth_ > 0) {
            --skipDepth_;
            return;
        }
        // The pending text is dealt with before the frame is popped, because endTextRun looks at
        // the role of the top frame.
        switch (frames_.back().role) {
        case Role::Collection:
            endCollectionText();
            break;
        case Role::Value:
            closeValue();
            break;
        default:
            break;
        }
        frames_.pop_back();
    }

    void characters(std::string_view text) override
    {
        if (skipDepth_ > 0)
            return;
        // In the collection only the presence of non-blank text matters. It may arrive in pieces,
        // and a later blank piece must not undo what an earlier one found.
        if (frames_.back().role == Role::Value)
            appendToRun(text);
        else if (frames_.back().role == Role::Collection && !collectionTextSeen_)
            collectionTextSeen_ = !isBlank(text);
    }

    // A CDATA section is a node of its own, never merged with text.
    void startCdata() override { endText(); }
    void endCdata() override
    {
        // Set just before the run ends, so that endTextRun records its kind as CData. The text
        // before the section was already ended by startCdata.
        run_.cdata = true;
        endText();
    }

    void comment() override { leaf(NodeKind::Comment); }
    void processingInstruction() override { leaf(NodeKind::ProcessingInstruction); }

    // Every reference to a ColorSpecification is known once the document is
    // read; the first of equal Ids is the one referred to.
    void resolveReferences()
    {
        // Holds, for each reference number, the index of its specification. If objects refer to
        // "c1" and then "c2", and the document lists c2, c1, c2, the result is {1, 0}: the second
        // c2 finds its place taken.
        document_.referenced_.assign(referenceIds_.size(), kNoSpecification);
        for (std::size_t i = 0; i < document_.colourSpecifications_.size(); ++i) {
            const TextRef &id = document_.colourSpecifications_[i].id;
            if (!id.present())
                continue;
            const auto found = referenceIds_.find(std::string(document_.text(id)));
            if (found != referenceIds_.end() && document_.referenced_[found->second] == kNoSpecification)
                document_.referenced_[found->second] = std::uint32_t(i);
        }
    }

private:
    struct Frame {
        Role role;
        // The element's own namespace, against which its children are matched.
        std::uint32_t uri;  // index in uris_
        std::uint8_t found; // FirstChild bits of the children found so far
    };

    // A run of character data in a value: a range of the document while it
    // stands there as read, else a copy.
    struct Run {
        // While copied is false the content is the range start to end; once it is true the content
        // is in copy and the range no longer grows.
        bool active = false;
        bool copied = false;
        bool cdata = false;
        std::uint64_t start = 0;
        std::uint64_t end = 0;
        std::string copy;
    };

    // A parent in no namespace accepts a child from any. Otherwise the child's namespace must
    // equal the parent's, ignoring ASCII case.
    bool qualifies(const Frame &parent, std::string_view uri, std::string_view name, std::string_view wanted) const
    {
        if (name != wanted)
            return false;
        const std::string_view parentUri = uris_[parent.uri];
        return parentUri.empty() || uri == parentUri || equalIgnoringAsciiCase(uri, parentUri);
    }

    bool first(Frame &parent, std::uint8_t bit, std::string_view wanted, std::string_view uri, std::string_view name)
    {
        // The bit is set by a qualifying child only, so a namesake from another namespace does not
        // use up the place.
        if ((parent.found & bit) || !qualifies(parent, uri, name, wanted))
            return false;
        parent.found |= bit;
        return true;
    }

    std::uint32_t internUri(std::string_view uri)
    {
        // Successive elements in one namespace are answered here, without building a string for
        // the map lookup.
        if (uri == uris_[lastUri_])
            return lastUri_;
        const auto found = uriIndex_.find(std::string(uri));
        if (found != uriIndex_.end())
            return lastUri_ = found->second;
        lastUri_ = std::uint32_t(uris_.size());
        uris_.emplace_back(uri);
        uriIndex_.emplace(uri, lastUri_);
        return lastUri_;
    }

    void open(Role role, std::string_view uri) { frames_.push_back({role, internUri(uri), 0}); }

    void openObject(std::string_view name, const XmlAttributes &attributes, std::string_view uri)
    {
        Object &object = document_.objects_.emplace_back();
        object.name = store(name);
        object.line = reader_->line();
        // Counts from 0 over all child nodes of the collection, so unnamed elements, comments and
        // text leave gaps between the indexes of objects.
        object.childIndex = document_.collectionChildCount_++;
        // Only the start is kept: the object's values end where the next object's begin, because
        // they are appended while their object is open.
        object.firstLab = std::uint32_t(document_.labs_.size());
        object.firstSpectrum = std::uint32_t(document_.spectra_.size());
        // A type that names no condition leaves objectType at its initial value.
        if (const std::optional<std::string_view> type = attributes.find("ObjectType"))
            if (const std::optional<MeasurementCondition> condition = conditionOfObjectType(*type))
                object.objectType = std::uint8_t(*condition);
        open(Role::Object, uri);
    }

    // No other element is opened while a value is: its children are skipped.
    void openValue(Value &value, std::string_view uri)
    {
        // Kept for closeValue, which runs when the reader has already moved on to the end tag.
        valueLine_ = reader_->line();
        value.status = Value::Status::Empty;
        // Points into one of the document's vectors. It holds until closeValue because nothing is
        // added to them while a value is open.
        value_ = &value;
        valueNodes_ = 0;
        storeMark_ = document_.store_.size();
        open(Role::Value, uri);
    }

    void closeValue()
    {
        // The last run has no later node to end it, so it must be counted before the status is
        // chosen. "43.56" is one Text node; "43<!--x-->56" is three nodes and gives SeveralNodes;
        // a lone comment gives NotText.
        endTextRun();
        Value &value = *value_;
        if (valueNodes_ == 0)
            value.status = Value::Status::Empty;
        else if (valueNodes_ > 1)
            value.status = Value::Status::SeveralNodes;
        else if (value.kind == NodeKind::Text || value.kind == NodeKind::CData)
            value.status = Value::Status::Text;
        else
            value.status = Value::Status::NotText;
        if (value.status != Value::Status::Text) {
            // The field changes meaning here: a text value keeps its offset in it, any other the
            // line where the value was opened.
            value.offsetOrLine = std::uint64_t(valueLine_);
            value.textSize = 0;
            value.textPlace = TextRef::Place::Absent;
            // Nothing but this value's own copy can have been stored since the mark, as attributes
            // of its child elements are not read.
            document_.store_.resize(storeMark_); // a copy no rule will read
        }
        value_ = nullptr;
    }

    void valueNode(NodeKind kind, TextRef text)
    {
        // Only the first node is recorded. A second one already rules the value out as text, so
        // later ones are just counted.
        if (++valueNodes_ == 1) {
            value_->kind = kind;
            value_->offsetOrLine = text.offset;
            value_->textSize = text.size;
            value_->textPlace = text.place;
        }
    }

    void leaf(NodeKind kind)
    {
        if (skipDepth_ > 0)
            return;
        // "a<!--x-->b" directly in the collection makes three children: the text before is ended
        // and counted, then the comment, and the text after it later.
        if (frames_.back().role == Role::Collection) {
            endCollectionText();
            ++document_.collectionChildCount_;
        } else if (frames_.back().role == Role::Value) {
            endTextRun();
            valueNode(kind, {});
        }
    }

    void endText()
    {
        if (skipDepth_ == 0 && frames_.back().role == Role::Collection)
            endCollectionText();
        else if (skipDepth_ == 0 && frames_.back().role == Role::Value)
            endTextRun();
        // endTextRun clears this itself, but a section in the collection or in a skipped element
        // does not pass through it, and the flag would mark a later text run as CDATA.
        run_.cdata = false;
    }

    void endCollectionText()
    {
        // Blank text between elements, such as indentation, is not counted as a child.
        if (collectionTextSeen_)
            ++document_.collectionChildCount_;
        collectionTextSeen_ = false;
    }

    void appendToRun(std::string_view piece)
    {
        if (!run_.copied) {
            // The piece extends the range only if it starts where the range ends and its bytes are
            // the document's own. In "43&#46;56" the "." is not what the document holds there, so
            // the run becomes a copy.
            const std::uint64_t at = reader_->byteOffset();
            if (!run_.active) {
                run_.active = true;
                run_.start = run_.end = at;
            }
            // What comes from a reference, or a line end made LF, differs
            // from the document there.
            if (at == run_.end && at + piece.size() <= text_.size()
                && std::memcmp(text_.data() + at, piece.data(), piece.size()) == 0) {
                run_.end += piece.size();
                return;
            }
            // The copy starts with what the range had gathered, "43" in that example, and takes
            // all further pieces up to the end of the run.
            run_.copy.assign(text_.substr(run_.start, run_.end - run_.start));
            run_.copied = true;
        }
        // The copy is not in the store yet, so its size is added here; expansion stops while the
        // run grows, not only when it is stored.
        checkStoredSize(run_.copy.size() + piece.size());
        run_.copy.append(piece);
    }

    // Ends the run of text or CDATA that is open, a node when anything is
    // left of it once trimmed.
    void endTextRun()
    {
        if (run_.active && frames_.back().role == Role::Value) {
            const NodeKind kind = run_.cdata ? NodeKind::CData : NodeKind::Text;
            if (run_.copied) {
                const std::string_view content = trimmedXml(run_.copy);
                // Only a first node can become the value's text, so a later one is counted without
                // storing it.
                if (!content.empty())
                    valueNode(kind, valueNodes_ == 0 ? store(content) : TextRef{});
            } else {
                const std::string_view content = trimmedXml(text_.substr(run_.start, run_.end - run_.start));
                // Trimming only narrowed the view, so the pointer difference is the offset in the
                // document.
                if (!content.empty())
                    valueNode(kind, {std::uint64_t(content.data() - text_.data()), std::uint32_t(content.size()),
                                     TextRef::Place::Document});
            }
        }
        run_.active = run_.copied = run_.cdata = false;
        run_.copy.clear();
    }

    // Call before growing the store or a copy. Reaching the limit exactly is allowed; one byte
    // more throws.
    void checkStoredSize(std::size_t more) const
    {
        if (document_.store_.size() + more > storedLimit_)
            throw reader_->errorHere("the document expands to more than " + std::to_string(storedLimit_)
                                     + " bytes");
    }

    // Returns an offset rather than a pointer, so the reference outlives any reallocation of
    // store_ and the move of the Document out of read.
    TextRef store(std::string_view text)
    {
        if (text.size() > UINT32_MAX)
            throw reader_->errorHere("a name or value longer than 4 GiB");
        checkStoredSize(text.size());
        const TextRef ref{document_.store_.size(), std::uint32_t(text.size()), TextRef::Place::Store};
        document_.store_.append(text);
        return ref;
    }

    // A missing attribute gives a TextRef that is not present, whereas an empty one is stored with
    // size 0.
    TextRef storeAttribute(const XmlAttributes &attributes, std::string_view name)
    {
        const std::optional<std::string_view> value = attributes.find(name);
        return value ? store(*value) : TextRef{};
    }

    // The ColorSpecification an element refers to, by the order its Id was
    // first referred to.
    std::uint32_t reference(const XmlAttributes &attributes)
    {
        // Numbers follow first use, not the order of the specifications: the first distinct Id
        // gets 0, the next 1, and a repeat gets its earlier number back.
        const std::optional<std::string_view> id = attributes.find("ColorSpecification");
        if (!id)
            return kNoSpecification;
        if (*id == lastReference_)
            return lastReferenceIndex_;
        auto found = referenceIds_.find(std::string(*id));
        if (found == referenceIds_.end()) {
            checkStoredSize(id->size());
            found = referenceIds_.emplace(std::string(*id), std::uint32_t(referenceIds_.size())).first;
        }
        // Views the map's own key, which keeps its address when the map grows, and not the
        // attribute, which belongs to the event.
        lastReference_ = found->first;
        return lastReferenceIndex_ = found->second;
    }

    Document &document_;
    std::string_view text_;
    const XmlStreamReader *reader_ = nullptr;
    std::size_t storedLimit_;
    std::vector<Frame> frames_;
    // Number of open elements inside the skipped subtree, its top element included; 0 when nothing
    // is being skipped.
    std::size_t skipDepth_ = 0;
    std::vector<std::string> uris_;
    std::unordered_map<std::string, std::uint32_t> uriIndex_;
    std::uint32_t lastUri_ = 0;
    bool collectionTextSeen_ = false;
    Value *value_ = nullptr;
    std::int64_t valueLine_ = 0;
    std::size_t valueNodes_ = 0;
    // Size of the store when the open value began; closeValue cuts back to it.
    std::size_t storeMark_ = 0;
    Run run_;
    std::unordered_map<std::string, std::uint32_t> referenceIds_;
    std::string_view lastReference_;
    std::uint32_t lastReferenceIndex_ = kNoSpecification;
};

Document Document::read(std::string_view text, const std::function<void(std::size_t)> &bytesRead)
{
    Document document;
    // Only a view is kept, so the caller's text must outlive the returned Document.
    document.document_ = text;
    Collector collector(document, text);
    XmlStreamReader reader(collector);
    collector.attach(reader);
    reader.parse(text, bytesRead);
    // Has to wait for the end of parsing, when both the references and the specifications are
    // complete.
    collector.resolveReferences();
    return document;
}

// Views into the store last no longer than this Document, those into the document no longer than
// the caller's text. An absent reference gives an empty view.
std::string_view Document::text(const TextRef &ref) const
{
    switch (ref.place) {
    case TextRef::Place::Document:
        return document_.substr(ref.offset, ref.size);
    case TextRef::Place::Store:
        return std::string_view(store_).substr(ref.offset, ref.size);
    default:
        return {};
    }
}

std::optional<std::string_view> Document::valueText(const Value &value) const
{
    // Checked first because offsetOrLine is a line, not an offset, for a value that is not text.
    if (value.status != Value::Status::Text)
        return std::nullopt;
    return text(value.text());
}

Document::Range<Lab> Document::labs(std::size_t object) const
{
    // With firstLab 0, 2, 2 and three Labs in all, object 0 has Labs 0 and 1, object 1 has none
    // and object 2 has Lab 2. The last object runs to the end of the list; the index must be that
    // of an existing object.
    const std::size_t begin = objects_[object].firstLab;
    const std::size_t end = object + 1 < objects_.size() ? objects_[object + 1].firstLab : labs_.size();
    return {labs_.begin() + std::ptrdiff_t(begin), labs_.begin() + std::ptrdiff_t(end)};
}

Document::Range<Spectrum> Document::spectra(std::size_t object) const
{
    const std::size_t begin = objects_[object].firstSpectrum;
    const std::size_t end = object + 1 < objects_.size() ? objects_[object + 1].firstSpectrum : spectra_.size();
    return {spectra_.begin() + std::ptrdiff_t(begin), spectra_.begin() + std::ptrdiff_t(end)};
}

const ColourSpecification *Document::colourSpecification(std::uint32_t reference) const
{
    // Null covers both an element that names no specification and one whose Id no specification in
    // the document bears.
    if (reference == kNoSpecification || reference >= referenced_.size()
        || referenced_[reference] == kNoSpecification)
        return nullptr;
    return &colourSpecifications_[referenced_[reference]];
}

} // namespace pigmora::cxf
