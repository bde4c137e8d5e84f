/*
 * Creates the engine object for each kind of node in a node file, from the node's table and a
 * context that resolves image names. The readers set what belongs to their kind, such as text,
 * images, fonts and size, with small converters turning file types into engine types. FlatBuffers
 * reports an absent string, struct or options table as null, so these are tested before use, and a
 * setting that is skipped keeps the object's own default.
 */
#include "loader/KindReaders.h"

#include "2d/Label.h"
#include "2d/LayerColor.h"
#include "2d/Node.h"
#include "2d/Sprite.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "ui/Button.h"
#include "ui/TextField.h"

namespace cocos2d {
namespace loader {
namespace {

using namespace nodefile;

std::string text(const flatbuffers::String* s) { return s ? s->str() : std::string(); }

// An absent size and a stored size of zero look the same here. Readers that must tell them apart
// test tree.size() first.
Size sizeOf(const NodeTree& tree) {
    const Size2f* s = tree.size();
    return s ? Size(s->width(), s->height()) : Size::ZERO;
}

Color4B color4(const Rgba& c) { return Color4B(c.r(), c.g(), c.b(), c.a()); }

// Any number without a case of its own ends at LEFT together with Left, so the result is always a
// valid alignment.
TextHAlignment hAlignment(HAlign a) {
    switch (a) {
    case HAlign::Center: return TextHAlignment::CENTER;
    case HAlign::Right: return TextHAlignment::RIGHT;
    case HAlign::Left: break;
    }
    return TextHAlignment::LEFT;
}

// Works like hAlignment, with TOP as the fallback.
TextVAlignment vAlignment(VAlign a) {
    switch (a) {
    case VAlign::Center: return TextVAlignment::CENTER;
    case VAlign::Bottom: return TextVAlignment::BOTTOM;
    case VAlign::Top: break;
    }
    return TextVAlignment::TOP;
}

}  // namespace

std::string ReadContext::imagePath(const flatbuffers::String* name) const {
    // The empty result means that no image was named; readSprite relies on it to skip loading. Any
    // other name is resolved against the node file's own path.
    if (!name || name->size() == 0) return "";
    return FileUtils::getInstance()->fullPathFromRelativeFile(name->str(), nodeFilePath);
}

Node* readPlainNode(const NodeTree& tree, const ReadContext&) {
    Node* node = Node::create();
    // Zero is not forced on a node whose size the file leaves out.
    if (tree.size()) node->setContentSize(sizeOf(tree));
    return node;
}

// A sprite is as large as its image, so the file's size is not applied to it.
Node* readSprite(const NodeTree& tree, const ReadContext& context) {
    // Null when the node carries no options or those of another kind.
    const SpriteOptions* options = tree.options_as_Sprite();
    std::string file = context.imagePath(options ? options->file() : nullptr);
    if (Sprite* sprite = file.empty() ? nullptr : Sprite::create(file)) return sprite;
    // The rest of the form is still worth showing.
    log("CSLoader: cannot show node %s of '%s': image '%s' did not load; an empty node stands in",
        context.nodePath.c_str(), context.nodeFilePath.c_str(), file.c_str());
    return readPlainNode(tree, context);
}

// The file's size, when given, is the box the text is laid out in.
Node* readText(const NodeTree& tree, const ReadContext&) {
    const TextOptions* options = tree.options_as_Text();
    if (!options) return Label::create();
    Label* label = Label::createWithSystemFont(text(options->text()), text(options->font_name()),
                                               options->font_size(), sizeOf(tree), hAlignment(options->h_align()),
                                               vAlignment(options->v_align()));
    // Without a colour in the file the label keeps its own.
    if (label && options->text_color()) label->setTextColor(color4(*options->text_color()));
    return label;
}

// The panel takes the node's colour and opacity.
Node* readPanel(const NodeTree& tree, const ReadContext&) {
    const Rgb* c = tree.color();
    // Opacity becomes the alpha: colour 10, 20, 30 with opacity 128 gives (10, 20, 30, 128).
    // Without a colour the panel is white at that opacity.
    Color4B color = c ? Color4B(c->r(), c->g(), c->b(), tree.opacity()) : Color4B(255, 255, 255, tree.opacity());
    Size size = sizeOf(tree);
    return LayerColor::create(color, size.width, size.height);
}

Node* readButton(const NodeTree& tree, const ReadContext& context) {
    const ButtonOptions* options = tree.options_as_Button();
    ui::Button* button = options ? ui::Button::create(context.imagePath(options->normal()),
                                                      context.imagePath(options->pressed()),
                                                      context.imagePath(options->disabled()))
                                 : ui::Button::create();
    if (!button) return nullptr;
    if (options) {
        if (options->title()) button->setTitleText(options->title()->str());
        if (options->title_font_name()) button->setTitleFontName(options->title_font_name()->str());
        // An optional scalar, so a size of 0 written in the file is told apart from one left out.
        if (options->title_font_size().has_value()) button->setTitleFontSize(*options->title_font_size());
        if (const Rgb* c = options->title_color()) button->setTitleColor(Color3B(c->r(), c->g(), c->b()));
    }
    if (tree.size()) button->setCustomSize(sizeOf(tree));
    return button;
}

Node* readTextField(const NodeTree& tree, const ReadContext&) {
    ui::TextField* field = ui::TextField::create();
    if (!field) return nullptr;
    if (const TextFieldOptions* options = tree.options_as_TextField()) {
        // Set without a test because a plain scalar always has a value: the stored one or the
        // schema's default.
        field->setFontSize(options->font_size());
        if (options->font_name()) field->setFontName(options->font_name()->str());
        if (options->placeholder()) field->setPlaceHolder(options->placeholder()->str());
        if (const Rgba* c = options->placeholder_color()) field->setPlaceHolderColor(color4(*c));
        if (const Rgba* c = options->text_color()) field->setTextColor(color4(*c));
        // A maximum of 0 means no limit: the limit is switched off and setMaxLength is not called.
        field->setMaxLengthEnabled(options->max_length() > 0);
        if (options->max_length() > 0) field->setMaxLength(options->max_length());
        // The text comes last, when the font, the colours and the length limit are already in
        // place.
        if (options->text()) field->setString(options->text()->str());
    }
    // Outside the options block, so a size in the file applies even to a field without options.
    if (tree.size()) field->setCustomSize(sizeOf(tree));
    return field;
}

}  // namespace loader
}  // namespace cocos2d
