// Named variables, variable collections and contexts: saving an engine's setting and
// loading it into another, also through a component stream.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "dsp/components/components_startup.h"
#include "dsp/components/rix_component.h"
#include "expression/engine/expr_context.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/class_registry.h"
#include "platform/streams.h"
#include "tests/expression/engine/test_words.h"

namespace {
namespace test_contexts {

namespace {

// A component that keeps a context, as the function evaluator does.
class TContextHolder : public TRixComponent {
    // Declares StaticClassInfo, which is defined below and publishes the context as a property.
    WAVEMIRE_PUBLISHED(TContextHolder)

    explicit TContextHolder(TComponent* AOwner) : TRixComponent(AOwner) {}
    TExprContext& Context() const { return FContext; }

private:
    // Mutable because the const getter hands out a writable reference, through which the tests
    // fill the context.
    mutable TExprContext FContext;
};

}  // namespace

const TClassInfo& TContextHolder::StaticClassInfo() {
    // Built once, on the first call. The link to the parent's class info keeps the inherited
    // properties, and "Context" is the property through which the variables and texts reach the
    // stream.
    static const TClassInfo info = TClassInfo::Make<TContextHolder>(
        "TContextHolder", &TRixComponent::StaticClassInfo(),
        [](TPropertyBuilder<TContextHolder>& p) { p.Object("Context", &TContextHolder::Context); });
    return info;
}

namespace {

// Copies the samples to double, so that expected lists can be written the same way whatever the
// sample type.
std::vector<double> Values(const TVec& v) {
    std::vector<double> r;
    for (int i = 0; i < v.Length(); ++i) r.push_back(v[i]);
    return r;
}

class Contexts : public ::testing::Test {
protected:
    // Both engines get the same words, since the texts saved from Source are compiled again in
    // Target. Source then receives one variable of each kind, u staying undefined, before the
    // texts that use v and d are set.
    Contexts() : Source(TRixExpression::vcSyntaxOnly), Target(TRixExpression::vcSyntaxOnly) {
        RegisterTestWords(Source);
        RegisterTestWords(Target);
        Bound.SetIt({1, 2, 3});
        Source.DefineDouble("d")->SetDoubleValue(2.5);
        Source.DefineComplex("z")->SetComplexValue(TCplx(1, -1));
        Source.DefineVector("v", Bound);
        TMatrixValue* m = Source.DefineMatrix("m");
        m->MatrixValue()->Size(2, 2);
        m->MatrixValue()->SetVal(4);
        Source.DefineVariable("u");
        Source.SetExpressions("y = v*d; d + 1");
    }

    // Checks Target after a load. The variables are examined before the evaluation, as y gets its
    // vector only when the texts run.
    void ExpectReproduced() {
        EXPECT_EQ(Target.Expressions(), "y = v*d; d + 1");
        EXPECT_EQ(Target.GetVarByName("d")->DoubleValue(), 2.5);
        EXPECT_EQ(Target.GetVarByName("z")->ComplexValue().Im, -1);
        TValueRec* v = Target.GetVarByName("v");
        ASSERT_NE(v, nullptr);
        // Target must own a separate vector; sharing Bound would tie it to the fixture's data.
        EXPECT_TRUE(v->Owned());
        EXPECT_NE(v->VectorValue(), &Bound);
        EXPECT_EQ(Values(*v->VectorValue()), (std::vector<double>{1, 2, 3}));
        EXPECT_EQ(Target.GetVarByName("m")->MatrixValue()->Rows(), 2);
        EXPECT_EQ(Target.GetVarByName("u")->ValueType(), vtUndefined);
        // Evaluating runs both texts and returns the last one's value, 2.5 + 1 = 3.5; the first
        // has then written y as 2.5 times 1, 2, 3.
        EXPECT_EQ(Target.EvaluateDouble(), 3.5);
        EXPECT_EQ(Values(*Target.GetVarByName("y")->VectorValue()), (std::vector<double>{2.5, 5, 7.5}));
    }

    // Declared before the engines and so destroyed after them, which keeps it alive as long as
    // Source, whose v is defined with it.
    TVec Bound;
    TRixExpression Source;
    TRixExpression Target;
};

TEST_F(Contexts, RetrieveThenLoadReproducesTextsAndValues) {
    TExprContext context;
    Source.RetriveContext(context);
    // d, m, u, v, z and y, which the first text made an undefined variable; sorted.
    ASSERT_EQ(context.Variables().Count(), 6);
    // In sorted order d, m, u, v, y, z the positions run from 0 to 5, which puts y at 4.
    EXPECT_EQ(context.Variables().Items(0)->VarName(), "d");
    EXPECT_EQ(context.Variables().Items(4)->VarName(), "y");
    // A variable known only to Target must be gone after the load, which replaces the variables
    // rather than adding to them.
    Target.DefineDouble("old");
    Target.LoadContext(context);
    EXPECT_EQ(Target.GetVarByName("old"), nullptr);
    Bound.SetIt({9});  // the context holds its own copy
    ExpectReproduced();
}

TEST_F(Contexts, ValuesTravelThroughAComponentStream) {
    // The component classes and the holder are registered before anything is streamed.
    ComponentsStartup();
    RegisterClass<TContextHolder>();
    TContextHolder saved(nullptr), loaded(nullptr);
    Source.RetriveContext(saved.Context());
    TMemoryStream stream;
    saved.SaveToStream(stream);
    // Writing leaves the position at the end, so reading has to start from 0 again.
    stream.SetPosition(0);
    loaded.LoadFromStream(stream);
    Target.LoadContext(loaded.Context());
    ExpectReproduced();
}

TEST_F(Contexts, AssignCopiesTheVariables) {
    TExprContext a, b;
    Source.RetriveContext(a);
    b.Assign(a);
    EXPECT_EQ(b.Expression(), a.Expression());
    ASSERT_EQ(b.Variables().Count(), 6);
    // Different addresses show that Assign made new value objects; the lookup with "V" also relies
    // on names ignoring case.
    EXPECT_NE(&b.Variables().FindByName("V")->Value(), &a.Variables().FindByName("v")->Value());
    Target.LoadContext(b);
    ExpectReproduced();
}

TEST_F(Contexts, NamesAreUniqueIgnoringCase) {
    TVariableCollection c;
    c.Add("a");
    try {
        c.Add("A");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TVariableCollection.Add: Can't add variable A. Variable already exists.");
    }
    TNamedVariable* b = c.Add("b");
    try {
        // Renaming is held to the same uniqueness as adding: "A" collides with the other item,
        // "a".
        b->SetVarName("A");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TNamedVariable.SetVarName: Can't rename variable b to A. Variable already exists.");
    }
    b->SetVarName("B");
    EXPECT_EQ(b->VarName(), "b");  // only the case differs: unchanged
    EXPECT_EQ(c.FindByName("B"), b);
    EXPECT_EQ(c.FindByName("c"), nullptr);
}

// The case is ignored as the locale folds it: in a UTF-8 locale for letters beyond ASCII
// too; in the "C" locale those are told apart.
TEST_F(Contexts, NamesIgnoreCaseAsTheLocaleFoldsIt) {
    // Kept as a string of its own, because later setlocale calls may overwrite the text the
    // returned pointer refers to.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    for (const char* locale : {"C.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr);
        const bool folds = std::string(locale) != "C";
        TVariableCollection c;
        TNamedVariable* accented = c.Add("\xC3\x89mile");  // "Émile"
        // ASCII letters match in both locales, so the accented first letter alone decides whether
        // the name is found.
        EXPECT_EQ(c.FindByName("\xC3\xA9MILE") == accented, folds);  // "éMILE"
        bool refused = false;
        try {
            c.Add("\xC3\xA9mile");
        } catch (const Exception&) {
            refused = true;
        }
        EXPECT_EQ(refused, folds);
        TNamedVariable* other = c.Add("\xC3\x96l");  // "Öl"
        // Where the locale folds the letter, only the case differs and the old name stays; in the
        // "C" locale it is a different name and the rename takes effect.
        other->SetVarName("\xC3\xB6L");  // "öL"
        EXPECT_EQ(other->VarName(), folds ? "\xC3\x96l" : "\xC3\xB6L");
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_CTYPE, saved.c_str());
}

TEST_F(Contexts, InsertPlacesANewItemAndRefusesPositionsOutside) {
    TVariableCollection c;
    c.Add("a");
    c.Add("c");
    // Position 1 pushes "c" back to 2. The later insert at 3 equals the count at that moment and
    // therefore appends.
    TNamedVariable* b = c.Insert(1);
    b->SetVarName("b");
    TNamedVariable* z = c.Insert(3);
    z->SetVarName("z");
    ASSERT_EQ(c.Count(), 4);
    EXPECT_EQ(c.Items(0)->VarName(), "a");
    EXPECT_EQ(c.Items(1), b);
    EXPECT_EQ(c.Items(2)->VarName(), "c");
    EXPECT_EQ(c.Items(3), z);
    EXPECT_EQ(c.FindByName("B"), b);
    EXPECT_THROW(c.Insert(-1), EListError);
    // With four items 4 would still append, and 5 is the first position past that; a refused
    // insert leaves the count alone.
    EXPECT_THROW(c.Insert(5), EListError);
    EXPECT_EQ(c.Count(), 4);
}

TEST_F(Contexts, AFaultyTextLeavesTheEngineCleared) {
    TExprContext context;
    // The first text compiles and the second, "(2", has an open bracket, so loading stops between
    // them.
    context.SetExpression("1 + 1; (2; 3");
    context.Variables().Add("k")->Value().DefineDouble();
    Target.DefineDouble("old");
    EXPECT_THROW(Target.LoadContext(context), ERixParseError);
    // The text compiled before the error stays, but neither the engine's earlier variable nor the
    // context's k remains.
    EXPECT_EQ(Target.ExprCount(), 1);
    EXPECT_EQ(Target.GetVarByName("old"), nullptr);
    EXPECT_EQ(Target.GetVarByName("k"), nullptr);
}

}  // namespace

}  // namespace test_contexts
}  // namespace
