/*
 * Gives tests of the evolve engine a loaded project on disk and helpers to turn setup text into an
 * engine and back. The constructor writes the template and the project file before loading them;
 * tests then combine setupText(), load() and saved(), and use printedBy() for console output.
 */
#pragma once

#include "base/core/persist/FileProject.h"
#include "behaviours/EvolvedIndividual.h"
#include "evolution/EvolveEngineData.h"
#include "evolution/tests/EvolutionTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace evolutiontest {

using QXData::EvolveEngineData;

// A project in a temporary folder with the "Individuals" export the engine
// writes to and an "Individual" file of two test interpreters; setups are
// read from text.
class SetupFixture : public testing::Test {
protected:
    SetupFixture()
    {
        // Registration comes first, ahead of making and saving the test individual. The project is
        // loaded last because it refers to the saved file.
        evolutiontest::registerOnce();
        evolutiontest::makeIndividual()->save((dir / "template.qxi").string(), 0);
        TempDir::writeFile(dir / "project.qxp",
                           "<Project><ProjectFiles><File type=\"Individual\" name=\"template\" path=\"template.qxi\"/>"
                           "</ProjectFiles><Exports><File type=\"Individuals\" name=\"\" path=\"Individuals/best\"/>"
                           "</Exports></Project>");
        project = std::make_unique<FileProject>();
        project->load((dir / "project.qxp").string());
    }
    // The best individual is static, so it would carry over into the next test.
    ~SetupFixture() override { EvolvedIndividual::setBest(nullptr); }

    // A setup of four test individuals that never reach their target.
    static std::string setupText(const std::string& attributes, const std::string& children)
    {
        // Attributes go into the opening tag, and children follow the Population element.
        return "<EvolveEngine " + attributes + "><EvolveParams fitnessDeltaForLogging=\"0.25\"/>"
               "<Population size=\"4\" evaluator=\"Test\" selectionMethod=\"EgalitarianElitist\" seedLoadMode=\"3\""
               " targetFitness=\"-1000\"/>" +
               children + "</EvolveEngine>";
    }

    // Each call returns a new setup owned by the caller.
    std::unique_ptr<EvolveEngineData> load(const std::string& text)
    {
        auto setup = std::make_unique<EvolveEngineData>();
        setup->loadFromString(text.c_str());
        return setup;
    }

    static std::string saved(EvolveEngineData& setup)
    {
        std::string text;
        setup.saveToString(text, false);
        return text;
    }

    template <typename F>
    static std::string printedBy(F action)
    {
        // Google Test allows one capture at a time, so the action must not start another.
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }

    // Declared before the project and therefore destroyed after it.
    TempDir dir;
    std::unique_ptr<FileProject> project;
};

} // namespace evolutiontest
