Subbasin 3, HRU s3hay: soil profile
 Soil name: Auwiesen CL
 Hydrologic soil group: D
 Maximum rooting depth (mm):     1600.00
 Porosity fraction from which anions are excluded: 0.500
 Potential crack volume:         0.400
 Texture: clay loam, gleyed
 Layer bottom depth (mm)         200.00      500.00     1000.00     1600.00
 Bulk density (g per cm3)          1.32        1.45        1.55        1.60
 Available water (mm)              0.17        0.15        0.13        0.12
 Ksat (mm per h)                   4.00        2.00        1.00        0.60
 Organic carbon (% weight)         2.40        1.10        0.50        0.30
 Clay (% weight)                  32.00       36.00       38.00       38.00
 Silt (% weight)                  40.00
 Sand (% weight)                  28.00
 Rock fragments (% weight)         0.00
 Moist soil albedo                 0.12
 Erodibility K factor              0.30
 Salinity EC (dS per m)            0.00        0.00        0.00        0.00
