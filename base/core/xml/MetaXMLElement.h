#pragma once

#include "base/core/persist/LoadableFromXML.h"

#include <string>
#include <utility>
#include <vector>

class XMLSchema;

// The schema's description of one element, attribute or type: its value
// kind, allowed values, default, display texts and presentation flags, and
// its child and attribute entries. The property grid and the loaders look
// definitions up by name in the XMLSchema that owns them.
class MetaXMLElement : public LoadableFromXML {
public:
    // Value kinds; the numbers are stored and compared by the consumers.
    enum Kind : int {
        NO_KIND = 0,
        STRING_KIND = 1,
        MULTI_LINE_KIND = 2,
        SYMBOL_REF_KIND = 4,
        READ_ONLY_STRING_KIND = 5,
        NEXT_ITEM_NAME_KIND = 6,
        INTEGER_KIND = 7,
        NON_NEGATIVE_INTEGER_KIND = 8,
        RESTRICTED_STRING_KIND = 9,
        DYNAMIC_ENUM_KIND = 10,
        DOUBLE_KIND = 11,
        DECIMAL_KIND = 12,
        FILE_KIND = 13,
        READ_ONLY_FILE_KIND = 14,
        PATH_KIND = 15,
        BOOLEAN_KIND = 16,
        COMBO_KIND = 17,
        HOTLINK_KIND = 18,
        KEY_KIND = 19,
        KEY_REF_KIND = 20,
        STRUCTURE_KIND = 21,
        CREATEABLE_SYMBOL_KIND = 25,
        SIMPLE_TYPE_REF_KIND = 26,
        DYNAMIC_NAME_REF_KIND = 27,
        KIND_COUNT = 28,
    };

    enum KeyScopeType : int { GLOBAL_SCOPE = 0, LOCAL_SCOPE = 1, EXTERNAL_SCOPE = 2, IMPORTED_LOCAL_SCOPE = 3 };

    enum IncrementKind : int { NO_INCREMENT = 0, PLAIN_INCREMENT = 1, FRACTION_INCREMENT = 2, DEGREE_ANGLE_INCREMENT = 3 };

    // One bit per annotation a declaration carries itself; a named type
    // supplies only what the declaration leaves out.
    enum Annotation : unsigned {
        DISPLAY_NAME_BIT = 0x1,
        CHANGE_LEVEL_BIT = 0x4,
        VISIBLE_BIT = 0x40,
        DYNAMIC_CHILDREN_BIT = 0x80,
        REMOVABLE_BIT = 0x100,
        FORCE_NAME_BIT = 0x200,
        USE_NAME_FUNCTION_BIT = 0x400,
        HAS_CUSTOM_COLOR_BIT = 0x800,
        CAN_BE_DISABLED_BIT = 0x1000,
        FORCE_READ_WRITE_BIT = 0x2000,
        HAS_SET_SELECTION_BUTTON_BIT = 0x4000,
        HAS_CLEAR_SELECTION_BUTTON_BIT = 0x8000,
        DOCUMENTATION_BIT = 0x10000,
        DATA_BIT = 0x20000,
        IS_MIRRORABLE_BIT = 0x40000,
    };

    static constexpr int kUnbounded = 2147483647;

    // Allowed values and limits of a simple value.
    struct Restriction {
        bool hasTotalDigits = false;
        bool hasFractionDigits = false;
        bool hasMinInclusive = false;
        bool hasMaxInclusive = false;
        // A lower bound the value must lie above (a size, a scale).
        bool hasMinExclusive = false;
        int incrementKind = NO_INCREMENT;
        int totalDigits = 0;
        int fractionDigits = 0;
        double minInclusive = 0.0;
        double maxInclusive = 0.0;
        double minExclusive = 0.0;
        // Value and label: the value as stored, the label (qx:displayName)
        // as shown, empty when the value is shown as it is.
        std::vector<std::pair<std::string, std::string>> enumeration;
        double increment = 1.0;
    };

    struct ChildEntry {
        MetaXMLElement* definition = nullptr;
        // The previous child declared in the same group; null for the first.
        MetaXMLElement* precedingDefinition = nullptr;
        int minOccurs = 1;
        int maxOccurs = 1;
        std::string defaultValue;
    };

    struct AttributeEntry {
        MetaXMLElement* definition = nullptr;
        bool required = false;
        std::string defaultValue;
    };

    MetaXMLElement(XMLSchema* schema, MetaXMLElement* parent);
    ~MetaXMLElement() override;

    // Reads the declaration: an xs:element, xs:complexType, xs:simpleType or
    // xs:attribute element of the schema file.
    void loadFromElement(AdvXMLParser::Element& declaration) override;

    // The definition of the child entry of that name, or null.
    MetaXMLElement* findChildDefinition(const std::string& name) const;
    // The child entry of that name; NotFoundException (kind "ChildElement").
    const ChildEntry& getChildEntry(const std::string& name) const;
    MetaXMLElement* findAttributeDefinition(const std::string& name) const;
    // The first attribute entry whose definition is a key, or null.
    const AttributeEntry* getKeyAttribute() const;
    // The display name when set, else the name.
    const std::string& getDisplayName() const;

    bool isReadOnlyKind() const { return isReadOnlyKind(m_kind); }
    bool isMirrorableKind() const { return isMirrorableKind(m_kind); }
    bool isCopiedWithStructure() const;
    static bool isReadOnlyKind(int kind);
    static bool isMirrorableKind(int kind);

    XMLSchema* getSchema() const { return m_schema; }
    MetaXMLElement* getParentDefinition() const { return m_parent; }
    MetaXMLElement* getResolvedType() const { return m_resolvedType; }
    const std::string& getName() const { return m_name; }
    const std::string& getTypeName() const { return m_typeName; }
    int getKind() const { return m_kind; }
    int getNameToken() const { return m_nameToken; }
    bool isAttribute() const { return m_isAttribute; }
    int getKeyScopeType() const { return m_keyScopeType; }
    int getChangeLevel() const { return m_changeLevel; }
    const std::string& getKeyRefType() const { return m_keyRefType; }
    const std::string& getKeyScope() const { return m_keyScope; }
    bool isKeyScope() const { return m_isKeyScope; }
    bool isVisible() const { return m_visible; }
    bool hasDynamicChildren() const { return m_dynamicChildren; }
    bool isRemovable() const { return m_removable; }
    bool isForceName() const { return m_forceName; }
    bool useNameFunction() const { return m_useNameFunction; }
    bool hasCustomColor() const { return m_hasCustomColor; }
    bool canBeDisabled() const { return m_canBeDisabled; }
    bool isForceReadWrite() const { return m_forceReadWrite; }
    bool hasSetSelectionButton() const { return m_hasSetSelectionButton; }
    bool hasClearSelectionButton() const { return m_hasClearSelectionButton; }
    bool isMirrorable() const { return m_isMirrorable; }
    const std::string& getDocumentation() const { return m_documentation; }
    const std::string& getData() const { return m_data; }
    const Restriction& getRestriction() const { return m_restriction; }
    // The place of the enumeration entry whose value or label is the text;
    // -1 when none is.
    int findChoice(const std::string& text) const;
    // What the entry shows: its label, else its value.
    const std::string& getChoiceText(std::size_t index) const;
    const std::vector<ChildEntry>& getChildEntries() const { return m_childEntries; }
    const std::vector<AttributeEntry>& getAttributeEntries() const { return m_attributeEntries; }
    unsigned getAnnotationMask() const { return m_annotationMask; }

    MetaXMLElement(const MetaXMLElement&) = delete;
    MetaXMLElement& operator=(const MetaXMLElement&) = delete;

private:
    friend class XMLSchema;

    void loadDeclaration(AdvXMLParser::Element& declaration);
    void readGroup(const AdvXMLParser::Element& group);
    void readAttributes(const AdvXMLParser::Element& contentModel);
    void readType(const AdvXMLParser::Element& declaration);
    void readKeyInfo(const AdvXMLParser::Element& declaration);
    void readAnnotations(const AdvXMLParser::Element& declaration);
    bool readFlag(const AdvXMLParser::Element& declaration, const char* name, unsigned bit, bool& flag);
    int readRestriction(const AdvXMLParser::Element& restriction);
    // Takes over what the named type supplies; the end of a schema load.
    void resolveType();
    // Entries without a default start at the first allowed value.
    void fillEnumerationDefaults();
    void deriveKeyScope();

    XMLSchema* m_schema;
    MetaXMLElement* m_parent;
    MetaXMLElement* m_resolvedType = nullptr;
    std::string m_name;
    std::string m_typeName;
    int m_kind = NO_KIND;
    int m_nameToken;
    bool m_isAttribute = false;
    std::string m_displayName;
    int m_keyScopeType = GLOBAL_SCOPE;
    int m_changeLevel = 0;
    std::string m_keyRefType;
    std::string m_keyScope;
    bool m_isKeyScope = false;
    bool m_visible = true;
    bool m_dynamicChildren = false;
    bool m_removable = false;
    bool m_forceName = true;
    bool m_useNameFunction = false;
    bool m_hasCustomColor = false;
    bool m_canBeDisabled = false;
    bool m_forceReadWrite = false;
    bool m_hasSetSelectionButton = false;
    bool m_hasClearSelectionButton = false;
    bool m_isMirrorable = true;
    std::string m_documentation;
    std::string m_data;
    Restriction m_restriction;
    std::vector<ChildEntry> m_childEntries;
    std::vector<AttributeEntry> m_attributeEntries;
    unsigned m_annotationMask = 0;
};
