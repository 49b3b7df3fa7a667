Subbasin 2, HRU s2past: soil profile
 Soil name: Steinbuehl SaL
 Hydrologic soil group: B
 Maximum rooting depth (mm):     1000.00
 Porosity fraction from which anions are excluded: 0.500
 Potential crack volume:         0.100
 Texture: sandy loam
 Layer bottom depth (mm)         250.00      600.00     1000.00
 Bulk density (g per cm3)          1.38        1.48        1.55
 Available water (mm)              0.15        0.12        0.10
 Ksat (mm per h)                  40.00       25.00       18.00
 Organic carbon (% weight)         2.00        0.80        0.40
 Clay (% weight)                  10.00       13.00       15.00
 Silt (% weight)                  30.00
 Sand (% weight)                  60.00
 Rock fragments (% weight)        12.00
 Moist soil albedo                 0.13
 Erodibility K factor              0.25
 Salinity EC (dS per m)            0.00        0.00        0.00
